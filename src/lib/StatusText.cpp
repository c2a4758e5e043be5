// What each status means, in English and in Russian, for the application to show or log: entries of the
// program's catalogue of texts, whose literals outlive every call.
#include <array>
#include <cstddef>

#include "StatusText.h"
#include "kestravon.h"
#include "text/Phrase.h"
#include "text/SystemFailureText.h"

namespace {

using kestravon::Phrase;

// In the order of kestravon_status.
constexpr std::array<Phrase, 28> kTexts = {{
    {"успешно", "success"},
    {"недопустимый аргумент", "invalid argument"},
    {"в тексте ключа есть символ, который не является шестнадцатеричной цифрой",
     "the key text has a character that is not a hexadecimal digit"},
    {"текст ключа обрывается посреди байта ключа", "the key text ends in the middle of a key byte"},
    {"текст ключа не является корректным UTF-8", "the key text is not well-formed UTF-8"},
    {"текст ключа слишком короткий, ключа из него не получается", "the key text is too short to give a key"},
    {"буфер для байтов ключа слишком мал", "the key bytes buffer is too small"},
    {"исходный файл не существует", "the input file does not exist"},
    {"исходный файл короче 65 536 байт, поэтому он не может быть защищённым файлом",
     "the input file is shorter than 65,536 bytes, so it is not a protected file"},
    {"файл результата уже существует", "the output file exists already"},
    {"файл результата совпадает с исходным файлом", "the output file is the input file"},
    {"не удалось прочитать или записать файл", "a file could not be read or written"},
    kestravon::kOutOfMemoryReason,
    {"внутренняя ошибка", "internal error"},
    {"рядом с исходным файлом лежит журнал прерванной команды, и начало файла может быть записано не до конца; "
     "сначала завершите или отмените ту команду",
     "an interrupted command left its journal beside the input file, whose head may be half written; settle "
     "that command first"},
    {"файл не похож на незашифрованную базу данных Access: возможно, он уже зашифрован",
     "the file does not look like a plain Access database: it may be protected already"},
    {"файл короче 65 536 байт и навсегда вырастет до этой длины",
     "the file is shorter than 65,536 bytes and would grow to that length for good"},
    {"ключ слабый: его ключ RC4 легко подобрать", "the key is weak: its RC4 key is easy to guess"},
    {"файл уже похож на незашифрованную базу данных Access: расшифровка зашифровала бы его",
     "the file already looks like a plain Access database: unprotecting it would encipher it"},
    {"после расшифровки файл не был бы похож на базу данных Access: скорее всего, ключ не тот",
     "unprotected, the file would not look like an Access database: most likely the key is wrong"},
    {"ключ не совпадает с тем, которым файл был зашифрован до прерванной работы с ним: скорее всего, это другой ключ",
     "the key does not match the file as it was protected before the interrupted run: most likely it is another key"},
    {"вместо запрошенной команды завершена или отменена прерванная; повторите вызов",
     "an interrupted command was settled instead; call again"},
    {"база данных открыта в Access: рядом с ней лежит её файл блокировки",
     "the database is open in Access: its lock file lies beside it"},
    {"файл базы данных заблокирован другой программой", "another program holds a lock on the database"},
    {"рядом с базой данных лежит журнал прерванной команды, но применить его нельзя",
     "the journal of an interrupted command lies beside the database but cannot be used"},
    {"рядом с базой данных лежит метка прерванной работы с ней, но принять её нельзя",
     "the marker of an interrupted run lies beside the database but cannot be used"},
    {"база данных сейчас расшифрована для программы, которая с ней работает",
     "the database is unprotected just now for a program that works with it"},
    {"база данных лежит расшифрованной после прерванной работы с ней: зашифруйте её тем же ключом",
     "the database lies unprotected after an interrupted run: protect it with its key"},
}};
static_assert(kTexts.size() == KESTRAVON_ERROR_INTERRUPTED_RUN + 1, "every status has its texts");

// From 30 on, in the order of kestravon_status: the refusals of re-keying, and what a run of several
// programs says.
constexpr std::array<Phrase, 4> kLaterTexts = {{
    {"новый ключ слабый: получаемый из него ключ RC4 легко подобрать",
     "the new key is weak: the RC4 key derived from it is easy to guess"},
    {"новый ключ совпадает со старым: из обоих получается один и тот же поток ключа",
     "the new key is the old key: both derive the same keystream"},
    {"с базой данных ещё работают другие программы: она остаётся расшифрованной, и её зашифрует последняя из них",
     "other programs still work with the database: it stays unprotected, and the last of them protects it"},
    {"с базой данных работают другие программы, но этот ключ не тот, с которым началась их работа",
     "other programs work with the database, but this key is not the one their work began with"},
}};
constexpr long kFirstLaterStatus = KESTRAVON_ERROR_WEAK_NEW_KEY;
static_assert(kFirstLaterStatus + static_cast<long>(kLaterTexts.size()) == KESTRAVON_ERROR_RUN_KEY_MISMATCH + 1,
              "every status has its texts");

const Phrase* textsOf(long status) {
    if (status >= 0 && status < static_cast<long>(kTexts.size())) return &kTexts[static_cast<std::size_t>(status)];
    const long laterIndex = status - kFirstLaterStatus;
    if (laterIndex >= 0 && laterIndex < static_cast<long>(kLaterTexts.size())) {
        return &kLaterTexts[static_cast<std::size_t>(laterIndex)];
    }
    return nullptr;
}

}  // namespace

const char* kestravon::lib::statusText(long status, kestravon_language language) noexcept {
    const Phrase* texts = textsOf(status);
    static constexpr Phrase kUnknownStatus{"неизвестный код результата", "unknown status"};
    if (texts == nullptr) texts = &kUnknownStatus;
    // The catalogue's texts are literals, so each ends in a zero byte.
    if (language == KESTRAVON_LANGUAGE_RUSSIAN) return texts->russian().data();
    if (language == KESTRAVON_LANGUAGE_ENGLISH) return texts->english().data();
    return "unknown language";
}

// The status goes on as a plain number, since a C caller can put a value into the enum that has no
// name there.
extern "C" const char* kestravon_status_text(kestravon_status status, kestravon_language language) noexcept {
    return kestravon::lib::statusText(static_cast<long>(status), language);
}
