// check: whether a file looks like a plain Access database, or would once deciphered with a key. It only
// reads the file.
#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "ToolLanguage.h"
#include "platform/File.h"
#include "protect/AccessFile.h"
#include "protect/CommandText.h"
#include "protect/FailureText.h"
#include "protect/HeadCommand.h"
#include "protect/InterruptedRun.h"
#include "protect/JournalFile.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"
#include "text/QuotedText.h"
#include "text/SystemFailureText.h"

namespace kestravon::cli {
namespace {

constexpr Phrase kHelp{R"(Использование: kestravon-cli check [--key-file ФАЙЛ | --key-store ИМЯ] ФАЙЛ_БД

Без ключа говорит, похож ли ФАЙЛ_БД на незашифрованную базу данных Access и какой она
версии: Jet 3 (Access 97), Jet 4 (Access 2000–2003) или ACE (Access 2007 и новее).
С ключом говорит, превратит ли расшифровка этим ключом начало файла в такую базу данных,
то есть подходит ли ключ. Файл только читается, кроме одного случая: если работа с файлом
через kestravon-cli run была прервана и файл остался расшифрованным, check с ключом сначала
снова зашифровывает его этим ключом и говорит об этом (без ключа — только говорит). С -q
ответ не выводится: его даёт код завершения.

Параметры:
)",
                       R"(Usage: kestravon-cli check [--key-file FILE | --key-store LABEL] DATABASE

Without a key, tells whether DATABASE looks like a plain Access database and of which
version: Jet 3 (Access 97), Jet 4 (Access 2000–2003) or ACE (Access 2007 and later).
With a key, tells whether unprotecting with this key turns the file's head into such a
database, that is, whether the key fits. The file is only read, but for one case: if a run
through kestravon-cli run was interrupted and left the file unprotected, check with a key
first protects it again with this key and says so (without a key it only says so). With -q
the answer is not printed: the exit status gives it.

Options:
)"};

constexpr Phrase kAfterOptions{R"(  --help           эта справка

Коды завершения:
  0  да: файл похож на незашифрованную базу данных Access (с ключом: станет похож после
     расшифровки этим ключом)
  1  ошибка: файл не удалось прочитать или ключ не распознан
  2  неверная командная строка
  3  нет
)",
                               R"(  --help             this help

Exit statuses:
  0  yes: the file looks like a plain Access database (with a key: it will look like one
     unprotected with this key)
  1  failure: the file could not be read, or the key is not recognised
  2  a wrong command line
  3  no
)"};

// The answer in words; with --quiet the exit status alone gives it.
void printAnswer(const std::string& answer) {
    if (!beingQuiet()) printOutput(answer);
}

std::string formatName(AccessFormat format) {
    switch (format) {
        case AccessFormat::Jet3: return "Jet 3 (Access 97)";
        case AccessFormat::Jet4: return "Jet 4 (Access 2000–2003)";
        case AccessFormat::Ace: return say({"ACE (Access 2007 и новее)", "ACE (Access 2007 and later)"});
    }
    return {};
}

struct ReadHead {
    ProtectedHead bytes{};  // zero beyond what was read, as a command pads it
    std::size_t length = 0;

    // Just the bytes that came from the file, so that padding is not judged as its content. The
    // span points into this object and must not outlive it.
    std::span<const std::uint8_t> read() const { return std::span(bytes).first(length); }
};

ReadHead readHead(const std::string& path) {
    File file = File::open(path, File::Access::Read);
    ReadHead head;
    // A file shorter than the head is accepted: length tells how much came, and the rest of bytes
    // stays zero.
    head.length = file.readAt(0, head.bytes);
    return head;
}

// The journal lies beside the file itself, whichever name leads there.
void warnOfJournal(const std::string& path) {
    const auto journal = journalBeside(realFileOf(path));
    if (!journal) return;
    printError(say({"Рядом с файлом лежит журнал прерванной команды {}: начало файла может быть записано не до конца. "
                    "Завершите или отмените ту команду: kestravon-cli recover {}\n",
                    "Beside the file lies the journal of an interrupted command {}: the file's head may be written "
                    "in part. Finish or undo that command: kestravon-cli recover {}\n"},
                   {quoted(*journal), path}));
}

ExitStatus answerWithoutKey(const std::string& path, const ReadHead& head) {
    if (const auto format = plainAccessFormat(head.read())) {
        printAnswer(say({"Файл {} похож на незашифрованную базу данных Access: {}.\n",
                         "The file {} looks like a plain Access database: {}.\n"},
                        {quoted(path), formatName(*format)}));
        return ExitStatus::Success;
    }
    printAnswer(say({"Файл {} не похож на незашифрованную базу данных Access: возможно, он зашифрован или это не файл "
                     "Access.\n",
                     "The file {} does not look like a plain Access database: it may be protected, or it is not an "
                     "Access file.\n"},
                    {quoted(path)}));
    return ExitStatus::Refused;
}

ExitStatus answerWithKey(const std::string& path, const ReadHead& head, const DerivedKey& key) {
    ProtectedHead deciphered = head.bytes;
    cipherHead(deciphered, key);
    if (const auto format = plainAccessFormat(deciphered)) {
        printAnswer(
            say({"Ключ подходит: после расшифровки этим ключом файл {} будет похож на базу данных Access: {}.\n",
                 "The key fits: unprotected with this key, the file {} will look like an Access database: "
                 "{}.\n"},
                {quoted(path), formatName(*format)}));
        return ExitStatus::Success;
    }
    std::string answer = say({"Ключ не подходит: после расшифровки этим ключом файл {} не будет похож на базу данных "
                              "Access.",
                              "The key does not fit: unprotected with this key, the file {} will not look like an "
                              "Access database."},
                             {quoted(path)});
    if (const auto format = plainAccessFormat(head.read())) {
        answer += say({" Сам файл уже похож на незашифрованную базу данных Access: {}.",
                       " The file itself looks like a plain Access database already: {}."},
                      {formatName(*format)});
    } else {
        answer += say({" Скорее всего, файл зашифрован другим ключом или это не файл Access.",
                       " Most likely the file is protected with another key, or it is not an Access file."});
    }
    printAnswer(answer + "\n");
    return ExitStatus::Refused;
}

// A file that an interrupted run left plain is protected again first with the key, and only told of
// without one; a run that goes on is told of. Nothing when the check may go on.
std::optional<ExitStatus> settleOrTellOfARun(const std::string& path, const std::optional<DerivedKey>& key) {
    switch (runStateOf(path)) {
        case RunState::None: return std::nullopt;
        case RunState::GoesOn:
            printError(headCommandFailureText(RunInProgressError(path), toolLanguage()) + "\n");
            return std::nullopt;
        case RunState::LeftPlain: break;
    }
    if (!key) {
        printError(headCommandFailureText(InterruptedRunError(path, std::nullopt), toolLanguage()) + "\n");
        return std::nullopt;
    }
    TerminalQuestions questions(TerminalQuestions::modeFor(false));
    auto settled = protectAfterInterruptedRunOf(path, *key, questions);
    if (settled && settled->recovery) {
        // An interrupted command was settled first; the file that the run left plain is protected next.
        printError(settledCommandText(*settled->recovery, path, toolLanguage()) + "\n");
        settled = protectAfterInterruptedRunOf(path, *key, questions);
    }
    if (!settled) return std::nullopt;
    if (settled->protectedAfterRun) printError(protectedAfterRunText(path, toolLanguage()) + "\n");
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
        printError(fileErrorText(failure, toolLanguage()) + "\n");
        return ExitStatus::Failure;
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    }
}

}  // namespace

CommandDefinition checkCommand() {
    return {.name = "check",
            .summary = say({"проверить, похож ли файл на базу данных Access и подходит ли к нему ключ",
                            "check whether a file looks like an Access database and whether a key fits it"}),
            .help = say(kHelp) + say(kKeySourceHelp) + say(kAfterOptions),
            .options = keySourceOptionSpecs(),
            .operands = {say(kDatabaseOperand)},
            .run = runCheck};
}

}  // namespace kestravon::cli
