// run: a database unprotected in place for as long as a program works with it, and protected again with
// the same key when the program ends, however it ends.
#include <optional>

#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "ToolLanguage.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "platform/ChildProgram.h"
#include "protect/CommandText.h"
#include "protect/DatabaseRun.h"
#include "protect/FailureText.h"
#include "protect/DerivedKey.h"
#include "protect/QuotedText.h"

namespace kestravon::cli {
namespace {

const char* const kHelp = R"(Использование: kestravon-cli run (--key-file ФАЙЛ | --key-store ИМЯ) [--yes] ФАЙЛ_БД
         -- ПРОГРАММА [АРГУМЕНТЫ…]

Расшифровывает первые 65 536 байт файла БД на месте, как unprotect, запускает ПРОГРАММУ
с АРГУМЕНТАМИ и, когда она завершится (как бы она ни завершилась), снова зашифровывает
файл тем же ключом. Программа работает с файлом как с любым другим: открывает, блокирует
и записывает его; её стандартные потоки, окружение и текущая папка — те же, что у команды.
Сама команда ничего не выводит, пока всё идёт как надо.

Пока программа работает, рядом с файлом БД лежит служебный файл метки
(ФАЙЛ_БД.kestravon-run), и другие команды Kestravon файл не трогают. Сигналы SIGINT,
SIGTERM и SIGHUP (в Windows Ctrl+C и закрытие консоли) команда передаёт программе,
дожидается её завершения и снова зашифровывает файл. Если же саму команду остановить
насильно (kill -9, сбой компьютера), файл останется расшифрованным, а метка — рядом с ним:
следующая команда с ключом (protect, run, check с ключом) сначала снова зашифрует его
и скажет об этом, а recover, check без ключа, unprotect и окно программы скажут, что файл
лежит расшифрованным и его нужно зашифровать тем же ключом.

Перед расшифровкой команда делает те же проверки и задаёт те же вопросы, что unprotect:
прерванную команду над файлом она завершает или отменяет вместо своей работы, а файл,
открытый в Access или занятый другой программой, не трогает.

Параметры:
)";

const char* const kAfterOptions = R"(  --yes            ответить «да» на все вопросы
  --help           эта справка

Коды завершения:
  код программы  программа завершилась, и файл БД снова зашифрован; если программу
                 завершил сигнал N — 128+N, как в командной оболочке; если команду
                 прервали сигналом N до запуска программы — тоже 128+N (программа
                 не запускалась, файл снова зашифрован)
  1    ошибка: файл не расшифрован (сообщение говорит, изменён ли он); программа
       не запускалась
  2    неверная командная строка
  3    отказ после проверки: вопрос остался без ответа «да», файл открыт в Access или
       занят другой программой, с ним уже идёт работа через run, журнал прерванной
       команды или метка прерванной работы непригодны; программа не запускалась
  4    программа не запускалась: вместо этого завершена или отменена прерванная команда
       над файлом, и теперь файл цел; чтобы запустить программу, повторите команду
  125  программа завершилась (или не запустилась), но файл БД не удалось снова
       зашифровать: он лежит расшифрованным, метка рядом; сообщение говорит, что делать
  126  программу нельзя запустить (нет права на запуск, это папка или пакетный файл
       Windows); файл БД не расшифровывался или снова зашифрован
  127  программа не найдена; файл БД не расшифровывался или снова зашифрован
Коды самой команды выводятся вместе с сообщением на стандартный поток ошибок; по одному
числу их не отличить от тех же кодов программы.
)";

std::string startFailureText(const ProgramStartError& failure) {
    const std::string program = quotedText(failure.program());
    switch (failure.errorCode()) {
        case ENOENT: return "Программа " + program + " не найдена.";
        case EISDIR: return program + " — папка, а не программа.";
        case EINVAL:
            return "Программа " + program +
                   " — пакетный файл Windows: его аргументы читает интерпретатор команд cmd.exe по своим "
                   "правилам, и по ним он мог бы выполнить другие команды. Если аргументам можно доверять, "
                   "запустите его явно: -- cmd.exe /c ИМЯ_ФАЙЛА АРГУМЕНТЫ.";
        default:
            return "Программу " + program + " не удалось запустить: " + systemReasonText(failure.errorCode(), toolLanguage()) + ".";
    }
}

ExitStatus statusOf(const ProgramStartError& failure) {
    return failure.errorCode() == ENOENT ? ExitStatus::ProgramNotFound : ExitStatus::ProgramNotRunnable;
}

// The tool protects the file with the very key that unprotected it, so the key's question is answered.
class SameKey final : public HeadCommandQuestions {
public:
    bool confirm(const HeadQuestion&) override { return true; }
};

std::string stillPlainText(const std::string& path) {
    return "Файл БД " + quotedText(path) +
           " остался на диске расшифрованным, метка работы с ним лежит рядом. Когда причина будет устранена, "
           "зашифруйте его тем же ключом: kestravon-cli protect (или снова kestravon-cli run, которая сначала "
           "зашифрует его).";
}

// Nothing once the database is protected again; else the status that says it is not.
std::optional<ExitStatus> protectAgain(DatabaseRun& run, const DerivedKey& key) {
    SameKey sameKey;
    try {
        if (run.finish(key, sameKey) != DatabaseRun::Ending::DatabaseGone) return std::nullopt;
        printError("После работы программы файла БД " + quotedText(run.path()) +
                   " больше нет: программа удалила или переименовала его, и метка работы с ним удалена. Если файл "
                   "лежит где-то ещё, он не зашифрован: зашифруйте его тем же ключом (kestravon-cli protect).\n");
    } catch (const HeadCommandError& failure) {
        printError(headCommandFailureText(failure, toolLanguage()) + "\n" + stillPlainText(run.path()) + "\n");
    } catch (const std::exception& failure) {
        printError(unforeseenFailureText(failure, toolLanguage()) + "\n" + stillPlainText(run.path()) + "\n");
    }
    return ExitStatus::NotProtectedAgain;
}

void printWhatWasSettled(const DatabaseRun::Beginning& beginning, const std::string& path) {
    if (beginning.protectedAfterRun) printError(protectedAfterRunText(path, toolLanguage()) + "\n");
    if (beginning.recovery) printError(recoveryReportText(*beginning.recovery, path, toolLanguage()) + "\n");
}

// With the database plain for it: the program's run, and the database protected again after it.
ExitStatus runProgramOnPlainFile(DatabaseRun& run, const std::string& program,
                                 const std::vector<std::string>& commandLine, const DerivedKey& key,
                                 DeferredInterruptions& interruptions) {
    std::optional<ExitStatus> status;
    try {
        if (const auto signal = interruptions.first()) {
            printError("Команду прервали до запуска программы: программа не запускалась.\n");
            status = programStatus(128 + *signal);
        } else {
            run.shareWithStartedPrograms();
            const ProgramEnd end = runProgram(program, commandLine, interruptions);
            status = programStatus(end.signal != 0 ? 128 + end.signal : end.exitCode);
        }
    } catch (const ProgramStartError& failure) {
        printError(startFailureText(failure) + "\n");
        status = statusOf(failure);
    } catch (const FileError& failure) {
        printError(fileErrorText(failure, toolLanguage()) + " Программа не запускалась.\n");
        status = ExitStatus::Failure;
    }
    if (const auto notProtected = protectAgain(run, key)) return *notProtected;
    return *status;
}

ExitStatus runRun(const Arguments& arguments) {
    const std::vector<std::string>& operands = arguments.operands();
    const std::string& path = operands.front();
    const std::vector<std::string> commandLine(operands.begin() + 1, operands.end());
    std::string program;
    try {
        // Before anything else, so that a mistyped name costs nothing.
        program = findProgram(commandLine.front());
    } catch (const ProgramStartError& failure) {
        printError(startFailureText(failure) + " Файл БД не расшифровывался.\n");
        return statusOf(failure);
    }
    const SecretText keyText = readCommandKey(arguments);
    TerminalQuestions questions(TerminalQuestions::modeFor(arguments.has("--yes")));

    DeferredInterruptions interruptions;
    std::optional<DerivedKey> key;
    std::optional<DatabaseRun::Beginning> beginning;
    try {
        key.emplace(keyText.view());
        beginning = DatabaseRun::begin(path, *key, questions);
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    }
    printWhatWasSettled(*beginning, path);
    switch (beginning->outcome) {
        case DatabaseRun::Beginning::Outcome::Started: break;
        case DatabaseRun::Beginning::Outcome::Recovered: return ExitStatus::SettledInstead;
        case DatabaseRun::Beginning::Outcome::Declined: printDeclined(questions); return ExitStatus::Refused;
    }
    return runProgramOnPlainFile(*beginning->run, program, commandLine, *key, interruptions);
}

std::vector<OptionSpec> runOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    options.push_back({"--yes", false});
    return options;
}

}  // namespace

CommandDefinition runCommand() {
    return {.name = "run",
            .summary = "расшифровать файл БД на время работы программы и снова зашифровать после неё",
            .help = std::string(kHelp) + say(kKeySourceHelp) + kAfterOptions,
            .options = runOptions(),
            .operands = {"ФАЙЛ_БД"},
            .programCommandLine = "ПРОГРАММА",
            .run = runRun};
}

}  // namespace kestravon::cli
