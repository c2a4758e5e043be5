// run: a database unprotected in place for as long as a program works with it, and protected again with
// the same key when the program ends, however it ends.
#include <optional>

#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "ToolLanguage.h"
#include "platform/ChildProgram.h"
#include "protect/CommandText.h"
#include "protect/CompanionFiles.h"
#include "protect/DatabaseRun.h"
#include "protect/FailureText.h"
#include "protect/key/DerivedKey.h"
#include "text/QuotedText.h"
#include "text/SystemFailureText.h"

namespace kestravon::cli {
namespace {

// Ends with the heading of the options and no option under it: runCommand puts kKeySourceHelp and
// then kAfterOptions right behind it, so both language versions must keep that heading as their
// last line.
constexpr Phrase kHelp{R"(Использование: kestravon-cli run (--key-file ФАЙЛ | --key-store ИМЯ) [--yes] ФАЙЛ_БД
         -- ПРОГРАММА [АРГУМЕНТЫ…]

Расшифровывает первые 65 536 байт файла БД на месте, как unprotect, запускает ПРОГРАММУ
с АРГУМЕНТАМИ и, когда она завершится (как бы она ни завершилась), снова зашифровывает
файл тем же ключом. Программа работает с файлом как с любым другим: открывает, блокирует
и записывает его; её стандартные потоки, окружение и текущая папка — те же, что у команды.
Сама команда ничего не выводит, пока всё идёт как надо.

Пока программа работает, рядом с файлом БД лежит служебный файл метки
(ФАЙЛ_БД.kestravon-run), и другие команды Kestravon файл не трогают.

С одним файлом БД могут работать сразу несколько команд run и приложений с библиотекой
Kestravon, как пользователи общей базы данных. Команда, которая застала файл
расшифрованным для других с тем же ключом, присоединяется к ним и файл не трогает;
снова зашифровывает его только последняя, а остальные сообщают, что с файлом ещё
работают другие (или что он открыт в Access). С другим ключом команда отказывается.

Сигналы, которые
завершили бы команду (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM и другие; в Windows
Ctrl+C и закрытие консоли), команда передаёт программе, дожидается её завершения и снова
зашифровывает файл. Если же саму команду остановить
насильно (kill -9, сбой компьютера), файл останется расшифрованным, а метка — рядом с ним:
следующая команда с ключом (protect, run, check с ключом) сначала снова зашифрует его
и скажет об этом, а recover, check без ключа, unprotect и окно программы скажут, что файл
лежит расшифрованным и его нужно зашифровать тем же ключом.

Перед расшифровкой команда делает те же проверки и задаёт те же вопросы, что unprotect:
прерванную команду над файлом она завершает или отменяет вместо своей работы, а файл,
открытый в Access или занятый другой программой, не трогает.

Параметры:
)",
                       R"(Usage: kestravon-cli run (--key-file FILE | --key-store LABEL) [--yes] DATABASE
         -- PROGRAM [ARGUMENTS…]

Unprotects the first 65,536 bytes of the database file in place, as unprotect does, starts
PROGRAM with ARGUMENTS and, when it ends (however it ends), protects the file again with the
same key. The program works with the file as with any other: it opens, locks and writes it;
its standard streams, environment and current folder are those of the command. The command
itself prints nothing while all goes well.

While the program works, the marker file (DATABASE.kestravon-run) lies beside the database
file, and other commands of Kestravon leave the file be.

Several runs and applications with the Kestravon library may work with one database file at
once, as the users of a shared database do. A run that finds the file unprotected for others
with the same key joins them and leaves the file be; only the last one to end protects it
again, and the others say that others still work with the file (or that Access has it
open). With another key the command is refused.

The command passes the signals
that would end it (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM and others; on Windows
Ctrl+C and closing the console) to the program, waits for it to end and protects the file
again. If the command itself is stopped by force
(kill -9, a crash of the computer), the file stays unprotected with the marker beside it:
the next command with the key (protect, run, check with a key) first protects it again and
says so, and recover, check without a key, unprotect and the program's window say that the
file lies unprotected and must be protected with the same key.

Before unprotecting, the command makes the checks and asks the questions of unprotect: it
finishes or undoes an interrupted command on the file instead of its own work, and it
leaves be a file open in Access or busy in another program.

Options:
)"};

// Goes on with the option list that kHelp opens and kKeySourceHelp continues, hence the start with
// an indented option and no heading. The statuses must stay in step with statusOf, protectAgain,
// runProgramOnPlainFile and runRun, which return them.
constexpr Phrase kAfterOptions{R"(  --yes            ответить «да» на все вопросы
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
       занят другой программой, с ним уже идёт работа с другим ключом, журнал прерванной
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
)",
                               R"(  --yes              answer "yes" to every question
  --help             this help

Exit statuses:
  its own status  the program ended, and the database file is protected again; if the
                  signal N ended the program, 128+N, as in a shell; if the signal N
                  interrupted the command before the program started, 128+N too (the
                  program did not start, the file is protected again)
  1    failure: the file was not unprotected (the message says whether it changed); the
       program did not start
  2    a wrong command line
  3    refused after a check: a question was left without the answer "yes", the file is open
       in Access or busy in another program, a run with another key works with it already, the
       journal of an interrupted command or the marker of an interrupted run is unusable; the
       program did not start
  4    the program did not start: an interrupted command on the file was finished or undone
       instead, and the file is whole now; run the command again to start the program
  125  the program ended (or did not start), but the database file could not be protected
       again: it lies unprotected, the marker beside it; the message says what to do
  126  the program cannot be started (no permission to run it, it is a folder or a Windows
       batch file); the database file was not unprotected or is protected again
  127  the program is not found; the database file was not unprotected or is protected again
The command's own statuses come with a message on standard error; the number alone does
not tell them from the same statuses of the program.
)"};

// Gives the reason alone, without a line end, because the callers add different endings: runRun
// goes on to say that the database was not unprotected, while runProgramOnPlainFile only ends the
// line. The error codes carry meanings of this tool: EINVAL stands for a Windows batch file here,
// so a start failure with that code must not be used for anything else.
std::string startFailureText(const ProgramStartError& failure) {
    const std::string program = quoted(failure.program());
    switch (failure.errorCode()) {
        case ENOENT: return say({"Программа {} не найдена.", "The program {} is not found."}, {program});
        case EISDIR: return say({"{} — папка, а не программа.", "{} is a folder, not a program."}, {program});
        case EINVAL:
            return say({"Программа {} — пакетный файл Windows: его аргументы читает интерпретатор команд cmd.exe по "
                        "своим правилам, и по ним он мог бы выполнить другие команды. Если аргументам можно доверять, "
                        "запустите его явно: -- cmd.exe /c ИМЯ_ФАЙЛА АРГУМЕНТЫ.",
                        "The program {} is a Windows batch file: the command interpreter cmd.exe reads its arguments "
                        "by rules of its own, by which it could carry out other commands. If the arguments can be "
                        "trusted, start it plainly: -- cmd.exe /c FILE_NAME ARGUMENTS."},
                       {program});
        default:
            return say({"Программу {} не удалось запустить: {}.", "The program {} could not be started: {}."},
                       {program, systemReasonText(failure.errorCode(), toolLanguage())});
    }
}

// Just ENOENT counts as not found, which the help lists as 127; a folder, a batch file, a missing
// permission and every other code become the status listed as 126.
ExitStatus statusOf(const ProgramStartError& failure) {
    return failure.errorCode() == ENOENT ? ExitStatus::ProgramNotFound : ExitStatus::ProgramNotRunnable;
}

// The answers at the run's end, when nobody is asked any more: the tool protects the file with the very key
// that unprotected it, so the key's question is answered; a file that the program put in the database's
// place and that does not look like it (protect's questions about the file) is protected only on the
// answer given at the start, --yes.
class EndOfRunAnswers final : public HeadCommandQuestions {
public:
    explicit EndOfRunAnswers(bool answeredYes) : answeredYes_(answeredYes) {}

    // Without --yes, the question about the unconfirmed key gets true and a question of any other
    // kind gets false, which protectAgain may then see as the ending Declined. With --yes every
    // question gets true. Nothing is printed or read here.
    bool confirm(const HeadQuestion& question) override {
        return question.kind == HeadQuestion::Kind::ProtectAfterRunWithUnconfirmedKey || answeredYes_;
    }

private:
    // The --yes of the command line, handed down from runRun through runProgramOnPlainFile and
    // protectAgain.
    bool answeredYes_;
};

// Advice added after the reason of a failure, so it comes without a line end of its own. It claims
// that the plain file still lies at the path and the marker beside it, so it fits only failures
// that leave both there.
std::string stillPlainText(const std::string& path) {
    return say({"Файл БД {} остался на диске расшифрованным, метка работы с ним лежит рядом. Когда причина будет "
                "устранена, зашифруйте его тем же ключом: kestravon-cli protect (или снова kestravon-cli run, которая "
                "сначала зашифрует его).",
                "The database file {} stayed unprotected on the disk, the marker of the work with it lies beside it. "
                "Once the cause is mended, protect it with the same key: kestravon-cli protect (or kestravon-cli run "
                "again, which protects it first)."},
               {quoted(path)});
}

// Unlike startFailureText and stillPlainText, this text brings its own line end. Both names in it
// come from run.databaseFile(), so the marker it tells the user to remove is the one that belongs
// to the file it names.
std::string notTakenForTheDatabaseText(const DatabaseRun& run) {
    return say({"После работы программы под именем файла БД {} лежит другой файл, и он не похож на базу данных Access, "
                "которую расшифровала команда (или он короче 65 536 байт). Без ответа --yes, данного при запуске "
                "команды, он не зашифрован, а служебный файл метки {} остался рядом. Проверьте, что это за файл; "
                "если файл БД лежит где-то ещё, он не зашифрован: зашифруйте его тем же ключом (kestravon-cli "
                "protect) и удалите метку.\n",
                "After the program's work another file lies under the name of the database file {}, and it does "
                "not look like the Access database that the command unprotected (or it is shorter than 65,536 "
                "bytes). Without the answer --yes given when the command started it was not protected, and the "
                "marker file {} stays beside it. Check what that file is; if the database file lies somewhere "
                "else, it is not protected: protect it with the same key (kestravon-cli protect) and remove the "
                "marker.\n"},
               {quoted(run.databaseFile()), quoted(runMarkerPathFor(run.databaseFile()))});
}

// Nothing once the database is protected again, or left to the others still in the run; else the status
// that says it is not.
std::optional<ExitStatus> protectAgain(DatabaseRun& run, const DerivedKey& key, bool answeredYes) {
    // The TerminalQuestions of the start are not used again: at this point the answers come from a
    // fixed rule, so the end of the run never waits for somebody at the terminal.
    EndOfRunAnswers answers(answeredYes);
    try {
        // The key must be the one given to DatabaseRun::begin, as runRun does by passing the same
        // object through. Of the endings, Protected and OthersStillIn return an empty result, so
        // the program's own status stands; Declined and the one left over return
        // NotProtectedAgain.
        const DatabaseRun::Ending ending = run.finish(key, answers);
        if (ending == DatabaseRun::Ending::Protected) return std::nullopt;
        // The file stays plain, yet this is no failure of this command: the duty to protect it
        // passes to the last one still working with it. The message is printed so that the user
        // knows the file is not protected yet.
        if (ending == DatabaseRun::Ending::OthersStillIn) {
            printError(say({"С файлом БД {} ещё работают другие программы (или он открыт в Access): он остаётся "
                            "расшифрованным, и его зашифрует последняя из них.\n",
                            "Other programs still work with the database file {} (or Access has it open): it stays "
                            "unprotected, and the last of them protects it.\n"},
                           {quoted(run.path())}));
            return std::nullopt;
        }
        // The answers refused a question that finish asked, which can happen only without --yes,
        // since with it EndOfRunAnswers agrees to everything.
        if (ending == DatabaseRun::Ending::Declined) {
            printError(notTakenForTheDatabaseText(run));
            return ExitStatus::NotProtectedAgain;
        }
        // Reached by the ending not tested above, the one where the file is gone. After the
        // message control leaves the try block and meets the return at the end of the function, as
        // it does after each handler. An ending added to DatabaseRun::Ending would be reported
        // with this text unless it gets a test of its own.
        printError(say({"После работы программы файла БД {} больше нет: программа удалила или переименовала его, и "
                        "метка работы с ним удалена. Если файл лежит где-то ещё, он не зашифрован: зашифруйте его тем "
                        "же ключом (kestravon-cli protect).\n",
                        "After the program's work the database file {} is gone: the program deleted or renamed it, "
                        "and the marker of the work with it is removed. If the file lies somewhere else, it is not "
                        "protected: protect it with the same key (kestravon-cli protect).\n"},
                       {quoted(run.path())}));
    } catch (const ReplacedDatabaseError& failure) {
        // This handler stands before the one for HeadCommandError and prints the failure without
        // stillPlainText, whose words about the database file lying unprotected under this path
        // would not fit a file that was replaced.
        printError(headCommandFailureText(failure, toolLanguage()) + "\n");
    } catch (const HeadCommandError& failure) {
        printError(headCommandFailureText(failure, toolLanguage()) + "\n" + stillPlainText(run.path()) + "\n");
    } catch (const std::exception& failure) {
        // Whatever else derives from std::exception is turned into a message and a status here, so
        // that the user still learns that the file lies plain and how to protect it.
        printError(unforeseenFailureText(failure, toolLanguage()) + "\n" + stillPlainText(run.path()) + "\n");
    }
    // Shared by the missing file and all three handlers. The help lists this status as 125.
    return ExitStatus::NotProtectedAgain;
}

// Both parts can be absent, and then nothing is printed. They go out through printError, not as a
// report, because standard output belongs to the program that is about to run. runRun calls this
// before it looks at the outcome, so the news is told whether the program starts or not.
void printWhatWasSettled(const DatabaseRun::Beginning& beginning, const std::string& path) {
    if (beginning.protectedAfterRun) printError(protectedAfterRunText(path, toolLanguage()) + "\n");
    if (beginning.recovery) printError(recoveryReportText(*beginning.recovery, path, toolLanguage()) + "\n");
}

// With the database plain for it: the program's run, and the database protected again after it.
ExitStatus runProgramOnPlainFile(DatabaseRun& run, const std::string& program,
                                 const std::vector<std::string>& commandLine, const DerivedKey& key, bool answeredYes,
                                 DeferredInterruptions& interruptions) {
    // Holds the result until the database has been dealt with: both branches and both handlers
    // below fill it and none of them returns, because a return from here would skip protectAgain
    // and leave the file plain.
    std::optional<ExitStatus> status;
    try {
        // A signal may have come while the database was being unprotected. The program is not
        // started then, but the file still has to be protected again below.
        if (const auto signal = interruptions.first()) {
            printError(say({"Команду прервали до запуска программы: программа не запускалась.\n",
                            "The command was interrupted before the program started: the program did not start.\n"}));
            // The shell's convention for an end by signal: an interruption by SIGINT, number 2,
            // gives 130.
            status = programStatus(128 + *signal);
        } else {
            // Has to come before the program starts, since it prepares the run for the programs
            // started from it. If it throws a FileError, the program is not started, which is what
            // the handler below tells the user.
            run.shareWithStartedPrograms();
            // Gets the same interruptions object that was asked above, so that signals arriving
            // from now on can be passed to the program while the command waits for its end.
            const ProgramEnd end = runProgram(program, commandLine, interruptions);
            // A signal number of zero means that the program ended by itself, and its exit code is
            // taken as it is. An exit code of 3 stays 3, while an end by SIGTERM, number 15,
            // becomes 143.
            status = programStatus(end.signal != 0 ? 128 + end.signal : end.exitCode);
        }
    } catch (const ProgramStartError& failure) {
        printError(startFailureText(failure) + "\n");
        // A program found earlier by findProgram can still fail to start. The status is only
        // noted, as the file is plain by now and must be protected before the command ends.
        status = statusOf(failure);
    } catch (const FileError& failure) {
        printError(fileErrorText(failure, toolLanguage()) +
                   say({" Программа не запускалась.\n", " The program did not start.\n"}));
        status = ExitStatus::Failure;
    }
    // A failure to protect the file outweighs the program's own result: a program that ended with
    // 0 still gives NotProtectedAgain, or else a script would take the plain file for a protected
    // one.
    if (const auto notProtected = protectAgain(run, key, answeredYes)) return *notProtected;
    return *status;
}

// The steps go from the cheap and harmless to the one that changes the file: find the program,
// read the key, hold back interruptions, derive the key, unprotect. Each early return happens
// before the program starts, and the command goes on to runProgramOnPlainFile only with a run that
// was started or joined.
ExitStatus runRun(const Arguments& arguments) {
    const std::vector<std::string>& operands = arguments.operands();
    // At least two operands are needed, the database and the program: front() here and
    // commandLine.front() below are taken without a check, so the parsing of the command line has
    // to guarantee both.
    const std::string& path = operands.front();
    // The program's name as typed stays the first element, followed by its arguments. For
    // file.accdb, tool and -x this gives tool and -x, while the place where tool was found is kept
    // apart in program.
    const std::vector<std::string> commandLine(operands.begin() + 1, operands.end());
    std::string program;
    try {
        // Before anything else, so that a mistyped name costs nothing.
        program = findProgram(commandLine.front());
    } catch (const ProgramStartError& failure) {
        printError(startFailureText(failure) +
                   say({" Файл БД не расшифровывался.\n", " The database file was not unprotected.\n"}));
        // Can return at once, unlike the handler of the same failure in runProgramOnPlainFile,
        // because the database has not been touched yet.
        return statusOf(failure);
    }
    // Read before the interruptions are deferred, so a Ctrl+C at this stage is not yet held back
    // by this command; nothing has been changed that would need putting right.
    const SecretText keyText = readCommandKey(arguments);
    // One object serves the whole beginning, because printDeclined later asks it whether a
    // question was left unanswered.
    TerminalQuestions questions(TerminalQuestions::modeFor(arguments.has("--yes")));

    // Must exist before DatabaseRun::begin: a signal that ended the command between unprotecting
    // the file and protecting it again would leave it plain. Being declared before beginning, it
    // is also destroyed after it, so the run is let go while the interruptions are still deferred.
    DeferredInterruptions interruptions;
    // Optional so that the key can be made inside the try block and still live to the end of the
    // function: the same key opens the run and protects the file after it.
    std::optional<DerivedKey> key;
    std::optional<DatabaseRun::Beginning> beginning;
    try {
        // Made inside the try block so that a HeadCommandError thrown over the key is reported in
        // the same way as one from begin.
        key.emplace(keyText.view());
        beginning = DatabaseRun::begin(path, *key, questions);
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    }
    printWhatWasSettled(*beginning, path);
    // Only Started and Joined go on to the program, and only for them is beginning->run
    // dereferenced. A new outcome needs a case of its own here, since without one it would fall
    // through to that dereference.
    switch (beginning->outcome) {
        case DatabaseRun::Beginning::Outcome::Started:
        case DatabaseRun::Beginning::Outcome::Joined: break;
        // The interrupted command was settled in place of the requested work, so the program is
        // not started and the command has to be given again. The status of its own keeps a script
        // from taking this for the program's success.
        case DatabaseRun::Beginning::Outcome::Recovered: return ExitStatus::SettledInstead;
        case DatabaseRun::Beginning::Outcome::Declined: printDeclined(questions); return ExitStatus::Refused;
    }
    // The --yes is handed on as a plain flag, because the questions at the end are answered by
    // EndOfRunAnswers and not by the object used so far.
    return runProgramOnPlainFile(*beginning->run, program, commandLine, *key, arguments.has("--yes"), interruptions);
}

// --yes stands alone without a value, as the help writes it. --help is described in the help but
// is not in this list.
std::vector<OptionSpec> runOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    options.push_back({"--yes", false});
    return options;
}

}  // namespace

// The help is three phrases joined in a fixed order: kHelp ends with the options heading,
// kKeySourceHelp describes the options of the key, and kAfterOptions adds --yes, --help and the
// statuses. Only the database is a declared operand; the program and its arguments are announced
// by programCommandLine, and runRun finds them in the operands after the database.
CommandDefinition runCommand() {
    return {.name = "run",
            .summary = say({"расшифровать файл БД на время работы программы и снова зашифровать после неё",
                            "unprotect a database file while a program works with it, and protect it again after"}),
            .help = say(kHelp) + say(kKeySourceHelp) + say(kAfterOptions),
            .options = runOptions(),
            .operands = {say(kDatabaseOperand)},
            .programCommandLine = say({"ПРОГРАММА", "PROGRAM"}),
            .run = runRun};
}

}  // namespace kestravon::cli
