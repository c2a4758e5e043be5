// What each status means, in English and in Russian, for the application to show or log.
#include <array>
#include <cstddef>

#include "kestravon.h"

namespace {

struct StatusTexts {
    const char* english;
    const char* russian;
};

// In the order of kestravon_status.
constexpr std::array<StatusTexts, 15> kTexts = {{
    {"success", "успешно"},
    {"invalid argument", "недопустимый аргумент"},
    {"the key text has a character that is not a hexadecimal digit",
     "в тексте ключа есть символ, который не является шестнадцатеричной цифрой"},
    {"the key text ends in the middle of a key byte", "текст ключа обрывается посреди байта ключа"},
    {"the key text is not well-formed UTF-8", "текст ключа не является корректным UTF-8"},
    {"the key text is too short to give a key", "текст ключа слишком короткий, ключа из него не получается"},
    {"the key bytes buffer is too small", "буфер для байтов ключа слишком мал"},
    {"the input file does not exist", "исходный файл не существует"},
    {"the input file is shorter than 65,536 bytes, so it is not a protected file",
     "исходный файл короче 65 536 байт, поэтому он не может быть защищённым файлом"},
    {"the output file exists already", "файл результата уже существует"},
    {"the output file is the input file", "файл результата совпадает с исходным файлом"},
    {"a file could not be read or written", "не удалось прочитать или записать файл"},
    {"out of memory", "недостаточно памяти"},
    {"internal error", "внутренняя ошибка"},
    {"an interrupted command left its journal beside the input file, whose head may be half written; settle "
     "that command first",
     "рядом с исходным файлом лежит журнал прерванной команды, и начало файла может быть записано не до конца; "
     "сначала завершите или отмените ту команду"},
}};
static_assert(kTexts.size() == KESTRAVON_ERROR_INPUT_INTERRUPTED + 1, "every status has its texts");

}  // namespace

extern "C" const char* kestravon_status_text(kestravon_status status, kestravon_language language) noexcept {
    const auto index = static_cast<std::size_t>(status);
    if (language == KESTRAVON_LANGUAGE_RUSSIAN) {
        return index < kTexts.size() ? kTexts[index].russian : "неизвестный код результата";
    }
    if (language == KESTRAVON_LANGUAGE_ENGLISH) {
        return index < kTexts.size() ? kTexts[index].english : "unknown status";
    }
    return "unknown language";
}
