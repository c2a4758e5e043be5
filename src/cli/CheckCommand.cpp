// check: whether a file looks like a plain Access database, or would once deciphered with a key. It only
// reads the file.
#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "platform/File.h"
#include "protect/AccessFile.h"
#include "protect/CommandText.h"
#include "protect/DerivedKey.h"
#include "protect/FailureText.h"
#include "protect/HeadCommand.h"
#include "protect/InterruptedRun.h"
#include "protect/JournalFile.h"
#include "protect/ProtectedHead.h"
#include "protect/QuotedText.h"

namespace kestravon::cli {
namespace {

const char* const kHelp = R"(Использование: kestravon-cli check [--key-file ФАЙЛ | --key-store ИМЯ] ФАЙЛ_БД

Без ключа говорит, похож ли ФАЙЛ_БД на незашифрованную базу данных Access и какой она
версии: Jet 3 (Access 97), Jet 4 (Access 2000–2003) или ACE (Access 2007 и новее).
С ключом говорит, превратит ли расшифровка этим ключом начало файла в такую базу данных,
то есть подходит ли ключ. Файл только читается, кроме одного случая: если работа с файлом
через kestravon-cli run была прервана и файл остался расшифрованным, check с ключом сначала
снова зашифровывает его этим ключом и говорит об этом (без ключа — только говорит). С -q
ответ не выводится: его даёт код завершения.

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

// A file that an interrupted run left plain is protected again first with the key, and only told of
// without one; a run that goes on is told of. Nothing when the check may go on.
std::optional<ExitStatus> settleOrTellOfARun(const std::string& path, const std::optional<DerivedKey>& key) {
    switch (runStateOf(path)) {
        case RunState::None: return std::nullopt;
        case RunState::GoesOn: printError(headCommandFailureText(RunInProgressError(path)) + "\n"); return std::nullopt;
        case RunState::LeftPlain: break;
    }
    if (!key) {
        printError(headCommandFailureText(InterruptedRunError(path, std::nullopt)) + "\n");
        return std::nullopt;
    }
    TerminalQuestions questions(TerminalQuestions::modeFor(false));
    auto settled = protectAfterInterruptedRunOf(path, *key, questions);
    if (settled && settled->recovery) {
        // An interrupted command was settled first; the file that the run left plain is protected next.
        printError(settledCommandText(*settled->recovery, path) + "\n");
        settled = protectAfterInterruptedRunOf(path, *key, questions);
    }
    if (!settled) return std::nullopt;
    if (settled->protectedAfterRun) printError(protectedAfterRunText(path) + "\n");
    if (settled->outcome != HeadCommandResult::Outcome::Declined) return std::nullopt;
    printDeclined(questions);
    return ExitStatus::Refused;
}

ExitStatus runCheck(const Arguments& arguments) {
    const std::string& path = arguments.operands().front();
    const std::optional<SecretText> keyText = readOptionalCommandKey(arguments);
    try {
        const auto key = keyText ? std::optional<DerivedKey>(DerivedKey(keyText->view())) : std::nullopt;
        if (const auto refused = settleOrTellOfARun(path, key)) return *refused;
        const ReadHead head = readHead(path);
        warnOfJournal(path);
        return key ? answerWithKey(path, head, *key) : answerWithoutKey(path, head);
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
