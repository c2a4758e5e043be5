// What each status means, in English and in Russian, for the application to show or log.
#include <array>
#include <cstddef>

#include "StatusText.h"
#include "kestravon.h"

namespace {

// Both members point to string literals, which is why callers may keep the returned text for as
// long as the program runs.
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
// The status is the index into the table, so a new status at its end needs a new entry: 14 + 1 =
// 15. Only the count is checked here; the order has to be kept by hand.
static_assert(kTexts.size() == KESTRAVON_ERROR_INPUT_INTERRUPTED + 1, "every status has its texts");

// The refusals of re-keying, from 30 on, in the order of kestravon_status.
constexpr std::array<StatusTexts, 2> kRekeyTexts = {{
    {"the new key is weak: the RC4 key derived from it is easy to guess",
     "новый ключ слабый: получаемый из него ключ RC4 легко подобрать"},
    {"the new key is the old key: both derive the same keystream", "новый ключ совпадает со старым: из обоих "
                                                                   "получается один и тот же поток ключа"},
}};
// Subtracted from a status to give its index in the second table: 30 becomes 0 and 31 becomes 1.
constexpr long kFirstRekeyStatus = KESTRAVON_ERROR_WEAK_NEW_KEY;
// Here 30 + 2 must equal 31 + 1. A further re-keying status needs its entry in the table and its
// name in this check.
static_assert(kFirstRekeyStatus + static_cast<long>(kRekeyTexts.size()) == KESTRAVON_ERROR_SAME_KEY + 1,
              "every status has its texts");

// Looks in the two tables in turn, because the numbers from 15 to 29 belong to no status. Status
// 14 is found in the first table, 31 at index 1 of the second, and 20 gives -10 there and so null.
// The comparisons are made in signed long, so that a negative status fails them instead of turning
// into a large index.
const StatusTexts* textsOf(long status) {
    if (status >= 0 && status < static_cast<long>(kTexts.size())) return &kTexts[static_cast<std::size_t>(status)];
    const long rekeyIndex = status - kFirstRekeyStatus;
    if (rekeyIndex >= 0 && rekeyIndex < static_cast<long>(kRekeyTexts.size())) {
        return &kRekeyTexts[static_cast<std::size_t>(rekeyIndex)];
    }
    return nullptr;
}

}  // namespace

// Never returns null: an unknown status has a text in each language, and an unknown language is
// answered in English whatever the status is.
const char* kestravon::lib::statusText(long status, kestravon_language language) noexcept {
    const StatusTexts* texts = textsOf(status);
    if (language == KESTRAVON_LANGUAGE_RUSSIAN) return texts ? texts->russian : "неизвестный код результата";
    if (language == KESTRAVON_LANGUAGE_ENGLISH) return texts ? texts->english : "unknown status";
    return "unknown language";
}

// The status goes on as a plain number, since a C caller can put a value into the enum that has no
// name there.
extern "C" const char* kestravon_status_text(kestravon_status status, kestravon_language language) noexcept {
    return kestravon::lib::statusText(static_cast<long>(status), language);
}
