// What each status means, in English and in Russian, for the application to show or log.
#include <array>
#include <cstddef>

#include "StatusText.h"
#include "kestravon.h"

namespace {

struct StatusTexts {
    const char* english;
    const char* russian;
};

// In the order of kestravon_status.
constexpr std::array<StatusTexts, 28> kTexts = {{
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
    {"the file does not look like a plain Access database: it may be protected already",
     "файл не похож на незашифрованную базу данных Access: возможно, он уже зашифрован"},
    {"the file is shorter than 65,536 bytes and would grow to that length for good",
     "файл короче 65 536 байт и навсегда вырастет до этой длины"},
    {"the key is weak: its RC4 key is easy to guess", "ключ слабый: его ключ RC4 легко подобрать"},
    {"the file already looks like a plain Access database: unprotecting it would encipher it",
     "файл уже похож на незашифрованную базу данных Access: расшифровка зашифровала бы его"},
    {"unprotected, the file would not look like an Access database: most likely the key is wrong",
     "после расшифровки файл не был бы похож на базу данных Access: скорее всего, ключ не тот"},
    {"the key does not match the file as it was protected before the interrupted run: most likely it is another key",
     "ключ не совпадает с тем, которым файл был зашифрован до прерванной работы с ним: скорее всего, это другой ключ"},
    {"an interrupted command was settled instead; call again",
     "вместо запрошенной команды завершена или отменена прерванная; повторите вызов"},
    {"the database is open in Access: its lock file lies beside it",
     "база данных открыта в Access: рядом с ней лежит её файл блокировки"},
    {"another program holds a lock on the database", "файл базы данных заблокирован другой программой"},
    {"the journal of an interrupted command lies beside the database but cannot be used",
     "рядом с базой данных лежит журнал прерванной команды, но применить его нельзя"},
    {"the marker of an interrupted run lies beside the database but cannot be used",
     "рядом с базой данных лежит метка прерванной работы с ней, но принять её нельзя"},
    {"the database is unprotected just now for a program that works with it",
     "база данных сейчас расшифрована для программы, которая с ней работает"},
    {"the database lies unprotected after an interrupted run: protect it with its key",
     "база данных лежит расшифрованной после прерванной работы с ней: зашифруйте её тем же ключом"},
}};
static_assert(kTexts.size() == KESTRAVON_ERROR_INTERRUPTED_RUN + 1, "every status has its texts");

// The refusals of re-keying, from 30 on, in the order of kestravon_status.
constexpr std::array<StatusTexts, 2> kRekeyTexts = {{
    {"the new key is weak: the RC4 key derived from it is easy to guess",
     "новый ключ слабый: получаемый из него ключ RC4 легко подобрать"},
    {"the new key is the old key: both derive the same keystream", "новый ключ совпадает со старым: из обоих "
                                                                   "получается один и тот же поток ключа"},
}};
constexpr long kFirstRekeyStatus = KESTRAVON_ERROR_WEAK_NEW_KEY;
static_assert(kFirstRekeyStatus + static_cast<long>(kRekeyTexts.size()) == KESTRAVON_ERROR_SAME_KEY + 1,
              "every status has its texts");

const StatusTexts* textsOf(long status) {
    if (status >= 0 && status < static_cast<long>(kTexts.size())) return &kTexts[static_cast<std::size_t>(status)];
    const long rekeyIndex = status - kFirstRekeyStatus;
    if (rekeyIndex >= 0 && rekeyIndex < static_cast<long>(kRekeyTexts.size())) {
        return &kRekeyTexts[static_cast<std::size_t>(rekeyIndex)];
    }
    return nullptr;
}

}  // namespace

const char* kestravon::lib::statusText(long status, kestravon_language language) noexcept {
    const StatusTexts* texts = textsOf(status);
    if (language == KESTRAVON_LANGUAGE_RUSSIAN) return texts ? texts->russian : "неизвестный код результата";
    if (language == KESTRAVON_LANGUAGE_ENGLISH) return texts ? texts->english : "unknown status";
    return "unknown language";
}

extern "C" const char* kestravon_status_text(kestravon_status status, kestravon_language language) noexcept {
    return kestravon::lib::statusText(static_cast<long>(status), language);
}
