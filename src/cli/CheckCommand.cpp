// check: whether a file looks like a plain Access database, or would once deciphered with a key. It only
// reads the file.
#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "KeySource.h"
#include "platform/File.h"
#include "protect/AccessFile.h"
#include "protect/DerivedKey.h"
#include "protect/FailureText.h"
#include "protect/JournalFile.h"
#include "protect/ProtectedHead.h"
#include "protect/QuotedText.h"

namespace kestravon::cli {
namespace {

const char* const kHelp = R"(Использование: kestravon-cli check [--key-file ФАЙЛ | --key-store ИМЯ] ФАЙЛ_БД

Без ключа говорит, похож ли ФАЙЛ_БД на незашифрованную базу данных Access и какой она
версии: Jet 3 (Access 97), Jet 4 (Access 2000–2003) или ACE (Access 2007 и новее).
С ключом говорит, превратит ли расшифровка этим ключом начало файла в такую базу данных,
то есть подходит ли ключ. Файл только читается. С -q ответ не выводится: его даёт код
завершения.

Параметры:
)";

const char* const kAfterOptions = R"(  --help           эта справка

Коды завершения:
  0  да: файл похож на незашифрованную базу данных Access (с ключом: станет похож после
     расшифровки этим ключом)
  1  ошибка: файл не удалось прочитать или ключ не распознан
  2  неверная командная строка
  3  нет
)";

// The answer in words; with --quiet the exit status alone gives it.
void printAnswer(const std::string& answer) {
    if (!beingQuiet()) printOutput(answer);
}

std::string formatName(AccessFormat format) {
    switch (format) {
        case AccessFormat::Jet3: return "Jet 3 (Access 97)";
        case AccessFormat::Jet4: return "Jet 4 (Access 2000–2003)";
        case AccessFormat::Ace: return "ACE (Access 2007 и новее)";
    }
    return {};
}

struct ReadHead {
    ProtectedHead bytes{};  // zero beyond what was read, as a command pads it
    std::size_t length = 0;

    std::span<const std::uint8_t> read() const { return std::span(bytes).first(length); }
};

ReadHead readHead(const std::string& path) {
    File file = File::open(path, File::Access::Read);
    ReadHead head;
    head.length = file.readAt(0, head.bytes);
    return head;
}

// The journal lies beside the file itself, whichever name leads there.
void warnOfJournal(const std::string& path) {
    const auto journal = journalBeside(realFileOf(path));
    if (!journal) return;
    printError("Рядом с файлом лежит журнал прерванной команды " + quotedText(*journal) +
               ": начало файла может быть записано не до конца. Завершите или отмените ту команду: "
               "kestravon-cli recover " + path + "\n");
}

ExitStatus answerWithoutKey(const std::string& path, const ReadHead& head) {
    if (const auto format = plainAccessFormat(head.read())) {
        printAnswer("Файл " + quotedText(path) + " похож на незашифрованную базу данных Access: " +
                    formatName(*format) + ".\n");
        return ExitStatus::Success;
    }
    printAnswer("Файл " + quotedText(path) +
                " не похож на незашифрованную базу данных Access: возможно, он зашифрован или это не файл Access.\n");
    return ExitStatus::Refused;
}

ExitStatus answerWithKey(const std::string& path, const ReadHead& head, const DerivedKey& key) {
    ProtectedHead deciphered = head.bytes;
    cipherHead(deciphered, key, HeadDirection::Unprotect);
    if (const auto format = plainAccessFormat(deciphered)) {
        printAnswer("Ключ подходит: после расшифровки этим ключом файл " + quotedText(path) +
                    " будет похож на базу данных Access: " + formatName(*format) + ".\n");
        return ExitStatus::Success;
    }
    std::string answer = "Ключ не подходит: после расшифровки этим ключом файл " + quotedText(path) +
                         " не будет похож на базу данных Access.";
    if (const auto format = plainAccessFormat(head.read())) {
        answer += " Сам файл уже похож на незашифрованную базу данных Access: " + formatName(*format) + ".";
    } else {
        answer += " Скорее всего, файл зашифрован другим ключом или это не файл Access.";
    }
    printAnswer(answer + "\n");
    return ExitStatus::Refused;
}

ExitStatus runCheck(const Arguments& arguments) {
    const std::string& path = arguments.operands().front();
    const std::optional<SecretText> keyText = readOptionalCommandKey(arguments);
    try {
        const ReadHead head = readHead(path);
        warnOfJournal(path);
        return keyText ? answerWithKey(path, head, DerivedKey(keyText->view())) : answerWithoutKey(path, head);
    } catch (const FileError& failure) {
        printError(fileErrorText(failure) + "\n");
        return ExitStatus::Failure;
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    }
}

}  // namespace

CommandDefinition checkCommand() {
    return {.name = "check",
            .summary = "проверить, похож ли файл на базу данных Access и подходит ли к нему ключ",
            .help = std::string(kHelp) + kKeySourceHelp + kAfterOptions,
            .options = keySourceOptionSpecs(),
            .operands = {"ФАЙЛ_БД"},
            .run = runCheck};
}

}  // namespace kestravon::cli
