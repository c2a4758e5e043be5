// protect and unprotect: the window's two buttons, with the same checks, journal and recovery; and rekey,
// which changes the key of a protected file in one such step.
#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "ToolLanguage.h"
#include "protect/CommandText.h"
#include "protect/HeadCommand.h"
#include "protect/RekeyCommand.h"

namespace kestravon::cli {
namespace {

// The table must agree with what the code returns: reportResult gives Success, SettledInstead,
// Refused or Failure, and reportCommandFailure chooses the status for a HeadCommandError. The text
// begins with a line break, which becomes the empty line between the options and this heading when
// helpFor appends it. kRekeyHelp carries its own table with rekey's extra refusals, so a change in
// the meaning of a status has to be made in both.
constexpr Phrase kExitStatuses{R"(
Коды завершения:
  0  готово: новое начало файла записано на диск целиком
  1  ошибка: команда не выполнена (сообщение говорит, изменён ли файл)
  2  неверная командная строка
  3  отказ после проверки: вопрос остался без ответа «да», файл открыт в Access
     или занят другой программой, с ним идёт работа через kestravon-cli run, журнал
     прерванной команды или метка прерванной работы непригодны, unprotect файла,
     оставшегося расшифрованным после прерванной работы; файл не изменён
  4  команда не выполнялась: вместо неё завершена или отменена прерванная команда над
     этим файлом, и теперь файл цел; чтобы выполнить команду, запустите её ещё раз
)",
                               R"(
Exit statuses:
  0  done: the new head of the file is written whole to the disk
  1  failure: the command was not carried out (the message says whether the file changed)
  2  a wrong command line
  3  refused after a check: a question was left without the answer "yes", the file is open
     in Access or busy in another program, a run through kestravon-cli run works with it,
     the journal of an interrupted command or the marker of an interrupted run is unusable,
     unprotect of a file left unprotected after an interrupted run; the file is unchanged
  4  the command was not carried out: an interrupted command on this file was finished or
     undone instead, and the file is whole now; run the command again to carry it out
)"};

// The text ends with the heading "Options:" and a line break, so the option entries must be
// appended directly after it: blocksOf in HelpLayout.cpp keeps such a heading on its own line only
// if the next line is indented. Line lengths inside a paragraph do not matter to that layout,
// which joins the lines and fills them again, but an empty line does, since it ends the paragraph.
// kRekeyHelp states the rules on key formats and questions again for two keys, so both texts
// change together.
constexpr Phrase kCommonHelp{R"(
Ключ читается из файла ключа (UTF-8 или, после метки порядка байтов, UTF-16, как Блокнот
Windows сохраняет «Юникод»; метка порядка байтов и перевод строки после ключа не мешают), с --key-file - со стандартного ввода, или, с --key-store, берётся из хранилища
ключей системы (его туда сохраняет genkey --store); в командной строке его не передают.

Перед записью команда задаёт вопросы, если файл или ключ необычны. Вопросы задаются на
терминале (y/N, по умолчанию «нет»), даже когда ключ приходит на стандартный ввод: тогда на
управляющем терминале; без терминала команда без --yes отказывается. Исходное начало файла
сохраняется в журнале рядом с файлом, пока новое не записано целиком; прерванную команду
завершает или отменяет следующая команда над файлом (или kestravon-cli recover), и тогда
запрошенная команда не выполняется (код 4).
Файл, который остался расшифрованным после прерванной работы с ним (kestravon-cli run),
protect зашифровывает снова и сообщает об этом, а unprotect отказывается.

Параметры:
)",
                             R"(
The key is read from a key file (UTF-8, or UTF-16 after its byte-order mark, as Windows
Notepad saves "Unicode"; a byte-order mark and a line break after the key do no harm), with --key-file - from standard input, or, with --key-store, taken from the
system's key store (genkey --store keeps it there); it is never given on the command line.

Before writing, the command asks questions if the file or the key is unusual. They are
asked on the terminal (y/N, "no" by default), even when the key comes on standard input:
then on the controlling terminal; without a terminal a command without --yes refuses. The
file's original head is kept in a journal beside the file until the new one is written
whole; the next command on the file (or kestravon-cli recover) finishes or undoes an
interrupted command, and then the command asked for is not carried out (status 4).
A file left unprotected after an interrupted run (kestravon-cli run) is protected again by
protect, which says so, and unprotect refuses.

Options:
)"};

// Unlike kCommonHelp and kExitStatuses, this text has no line break at its start: it continues the
// option entries of kKeySourceHelp, and an empty line would cut the table in two. The two leading
// spaces matter as well, because startBlock splits only an indented line into a term and a
// description.
constexpr Phrase kOtherOptions{R"(  --yes            ответить «да» на все вопросы
  --help           эта справка
)",
                               R"(  --yes              answer "yes" to every question
  --help             this help
)"};

// Builds the help of protect or unprotect in the order usage, description, common rules, options,
// exit statuses. The name fills the {} of the usage line, and what is the command's own
// description. The "\n" after it closes the description's line; the line break that kCommonHelp
// starts with then makes the empty line between the two paragraphs.
std::string helpFor(const std::string& name, const Phrase& what) {
    // The usage line may be wider than the 80 columns of kHelpWidth; laidOutHelp wraps it and
    // keeps each group in brackets whole. In the English line for protect, the text up to [--yes]
    // takes 74 columns, and DATABASE would make 74 + 1 + 8 = 83, so it moves to the next line,
    // indented by 6 + 13 + 7 + 3 = 29 columns to stand under "(--key-file".
    return say({"Использование: kestravon-cli {} (--key-file ФАЙЛ | --key-store ИМЯ) [--yes] ФАЙЛ_БД\n\n",
                "Usage: kestravon-cli {} (--key-file FILE | --key-store LABEL) [--yes] DATABASE\n\n"},
               {name}) +
           say(what) + "\n" + say(kCommonHelp) + say(kKeySourceHelp) + say(kOtherOptions) + say(kExitStatuses);
}

// Turns a result into messages and an exit status; runHead and runRekey both end here when no
// HeadCommandError was thrown. The questions must be the object that the command itself used,
// since a refusal is explained from it by printDeclined.
ExitStatus reportResult(const HeadCommandResult& result, const std::string& path, const TerminalQuestions& questions) {
    // This message does not depend on the outcome, so it comes before the switch and leaves the
    // exit status alone: a completed protect can print it and still return Success.
    if (result.protectedAfterRun) printError(protectedAfterRunText(path, toolLanguage()) + "\n");
    // Each case returns and there is no default, so a compiler that checks switches over enums can
    // point out an Outcome added later without a case here.
    switch (result.outcome) {
        case HeadCommandResult::Outcome::Completed:
            printReport(say({"Готово\n", "Done\n"}));
            return ExitStatus::Success;
        // The command asked for did not run; an interrupted one was settled in its place. The text
        // therefore goes through printError and the status differs from Success, so that a script
        // does not take the file for protected, unprotected or rekeyed as it asked. The recovery
        // is dereferenced here, so it must be set whenever the outcome is Recovered.
        case HeadCommandResult::Outcome::Recovered:
            printError(recoveryReportText(*result.recovery, path, toolLanguage()) + "\n");
            return ExitStatus::SettledInstead;
        case HeadCommandResult::Outcome::Declined: printDeclined(questions); return ExitStatus::Refused;
    }
    // Reached only if the outcome holds a value outside the three cases; such a result counts as a
    // failure, not as success.
    return ExitStatus::Failure;
}

// The common path of protect and unprotect, which differ here only in the direction: read the key,
// choose how questions are answered, run the command, report.
ExitStatus runHead(HeadDirection direction, const Arguments& arguments) {
    // Taking front() relies on the command's definition, which declares one operand. The path is a
    // reference into arguments, which must live until the report is printed.
    const std::string& path = arguments.operands().front();
    // The key is read outside the try block, before the command is given the database path, so an
    // error in reading it goes on to the caller and is not reported here. keyText has to outlive
    // the command below, which works from a view of it.
    const SecretText keyText = readCommandKey(arguments);
    TerminalQuestions questions(TerminalQuestions::modeFor(arguments.has("--yes")));

    // Declared outside the try block so that reportResult can run after it: a HeadCommandError is
    // caught only from the command, not from the reporting. The empty value is never reported,
    // because the catch returns.
    HeadCommandResult result{};
    try {
        // The DerivedKey is a temporary that lives until runHeadCommand has returned, so this
        // function does not hold it while it reports.
        result = runHeadCommand(path, DerivedKey(keyText.view()), direction, questions);
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    }
    return reportResult(result, path, questions);
}

// A CommandDefinition's run takes the arguments alone, so this function and runUnprotect exist to
// fix the direction.
ExitStatus runProtect(const Arguments& arguments) { return runHead(HeadDirection::Protect, arguments); }

ExitStatus runUnprotect(const Arguments& arguments) { return runHead(HeadDirection::Unprotect, arguments); }

// The options that protect, unprotect and rekey share. For rekey the key options in this list name
// the old key, because kOldKeyOptions reuses their names.
std::vector<OptionSpec> headOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    // The option stands alone, without a value, as [--yes] in the usage line shows; the commands
    // only ask has() about it.
    options.push_back({"--yes", false});
    return options;
}

// The option names are those of kKeyOptions, so the specs from headOptions cover the old key too,
// and only the prompt is new. rekey can ask for two keys one after the other, and neither shows on
// the screen, so the prompt has to say which one is wanted.
const KeySourceOptions kOldKeyOptions{kKeyOptions.file,
                                      kKeyOptions.store,
                                      {"Введите старый ключ (его не видно на экране) и нажмите Enter: ",
                                       "Type the old key (it does not show on the screen) and press Enter: "}};

// A complete help that does not go through helpFor, since its usage, options and statuses speak of
// two keys. The options listed here must be kept in step by hand with those that rekeyCommand
// registers. The second usage line must stay indented: blocksOf joins it to the first and takes
// its indent, 9 columns, for the lines that follow.
constexpr Phrase kRekeyHelp{R"(Использование: kestravon-cli rekey (--key-file ФАЙЛ | --key-store ИМЯ)
         (--new-key-file ФАЙЛ | --new-key-store ИМЯ) [--yes] ФАЙЛ_БД

Меняет ключ, которым зашифрованы первые 65 536 байт файла БД: начало файла, зашифрованное
старым ключом, за один шаг становится началом, зашифрованным новым ключом. Расшифрованное
начало файла есть только в памяти программы и на диск не попадает: в журнале рядом с файлом
лежат начало, зашифрованное старым ключом, и контрольные суммы нового. Если команда
прервётся, следующая команда над файлом (или kestravon-cli recover) оставит файл
зашифрованным старым ключом или новым, байт в байт, и скажет, каким.

Новый ключ не должен быть слабым и не должен совпадать со старым; совпадение определяется по
ключу RC4, который получается из текста, а не по самому тексту (регистр букв и не читаемые
цифры в конце ключ не меняют). Такой новый ключ отвергается без вопроса, как и файл короче
65 536 байт: зашифрованный файл не бывает короче. Если после расшифровки старым ключом файл не
будет похож на базу данных Access (скорее всего, ключ не тот), команда спрашивает, менять ли
ключ. Вопрос задаётся на терминале (y/N, по умолчанию «нет»), даже когда ключ приходит на
стандартный ввод: тогда на управляющем терминале; без терминала команда без --yes отказывается.

Каждый ключ читается из файла ключа (UTF-8 или, после метки порядка байтов, UTF-16, как Блокнот
Windows сохраняет «Юникод»; метка порядка байтов и перевод строки после ключа не мешают; это может быть и канал: FIFO, /dev/stdin, <(…)) или берётся из хранилища ключей
системы (его туда сохраняет genkey --store); «-» вместо файла читает ключ со стандартного
ввода, но только один из двух, а с /dev/tty (в Windows CONIN$) ключ набирают на терминале.

Параметры:
  --key-file ФАЙЛ      прочитать старый ключ из ФАЙЛА; «-» — со стандартного ввода
  --key-store ИМЯ      взять старый ключ, сохранённый под ИМЕНЕМ в хранилище ключей системы
  --new-key-file ФАЙЛ  прочитать новый ключ из ФАЙЛА; «-» — со стандартного ввода
  --new-key-store ИМЯ  взять новый ключ, сохранённый под ИМЕНЕМ в хранилище ключей системы
  --yes                ответить «да» на вопрос
  --help               эта справка

Коды завершения:
  0  готово: начало файла, зашифрованное новым ключом, записано на диск целиком
  1  ошибка: команда не выполнена (сообщение говорит, изменён ли файл)
  2  неверная командная строка
  3  отказ после проверки: новый ключ слабый или совпадает со старым, файл короче 65 536 байт,
     вопрос остался без ответа «да», файл открыт в Access или занят другой программой,
     с ним идёт работа через kestravon-cli run или он остался расшифрованным после
     прерванной работы, журнал прерванной команды или метка прерванной работы непригодны;
     файл не изменён
  4  команда не выполнялась: вместо неё завершена или отменена прерванная команда над
     этим файлом, и теперь файл цел; чтобы сменить ключ, запустите команду ещё раз
)",
                            R"(Usage: kestravon-cli rekey (--key-file FILE | --key-store LABEL)
         (--new-key-file FILE | --new-key-store LABEL) [--yes] DATABASE

Changes the key with which the first 65,536 bytes of the database file are protected: the
file's head protected with the old key becomes, in one step, the head protected with the new
key. The unprotected head exists only in the program's memory and never reaches the disk:
the journal beside the file holds the head protected with the old key and checksums of the
new one. If the command is interrupted, the next command on the file (or kestravon-cli
recover) leaves the file protected with the old key or with the new one, byte for byte, and
says which.

The new key must not be weak and must not be the old one; they are compared by the RC4 key
that the text gives, not by the text (the case of letters and digits at the end that are not
read do not change the key). Such a new key is refused without a question, and so is a file
shorter than 65,536 bytes: no protected file is shorter. If, unprotected with the old key,
the file would not look like an Access database (most likely the key is wrong), the command
asks whether to change the key. The question is asked on the terminal (y/N, "no" by
default), even when the key comes on standard input: then on the controlling terminal;
without a terminal a command without --yes refuses.

Each key is read from a key file (UTF-8, or UTF-16 after its byte-order mark, as Windows
Notepad saves "Unicode"; a byte-order mark and a line break after the key do no harm; a pipe too: a FIFO, /dev/stdin, <(…)) or taken from the system's key store
(genkey --store keeps it there); "-" instead of a file reads the key from standard input,
but only one of the two, and with /dev/tty (on Windows CONIN$) the key is typed on the
terminal.

Options:
  --key-file FILE        read the old key from FILE; "-" from standard input
  --key-store LABEL      take the old key stored under LABEL in the system's key store
  --new-key-file FILE    read the new key from FILE; "-" from standard input
  --new-key-store LABEL  take the new key stored under LABEL in the system's key store
  --yes                  answer "yes" to the question
  --help                 this help

Exit statuses:
  0  done: the file's head protected with the new key is written whole to the disk
  1  failure: the command was not carried out (the message says whether the file changed)
  2  a wrong command line
  3  refused after a check: the new key is weak or the old one, the file is shorter than
     65,536 bytes, a question was left without the answer "yes", the file is open in Access
     or busy in another program, a run through kestravon-cli run works with it or an
     interrupted run left it unprotected, the journal of an interrupted command or the marker
     of an interrupted run is unusable; the file is unchanged
  4  the command was not carried out: an interrupted command on this file was finished or
     undone instead, and the file is whole now; run the command again to change the key
)"};

// Takes the same steps as runHead, but with two keys, and so with one check before either of them
// is read.
ExitStatus runRekey(const Arguments& arguments) {
    const std::string& path = arguments.operands().front();
    // Standard input can be read to its end only once, so the second key would find nothing left.
    // The check comes before both reads, so no input is consumed and no prompt appears:
    // "--key-file - --new-key-file -" stops here, while "--key-file - --new-key-file new.txt" goes
    // on.
    if (arguments.value(kOldKeyOptions.file) == kStandardInputName &&
        arguments.value(kNewKeyOptions.file) == kStandardInputName) {
        throw UsageError(
            say({"со стандартного ввода читается только один из двух ключей: укажите для другого файл "
                 "или хранилище ключей",
                 "only one of the two keys is read from standard input: give a file or the key store "
                 "for the other"}));
    }
    // The old key is read first, so when both are typed the prompts appear in the order old, new.
    const SecretText oldKeyText = readCommandKey(arguments, kOldKeyOptions);
    const SecretText newKeyText = readCommandKey(arguments, kNewKeyOptions);
    TerminalQuestions questions(TerminalQuestions::modeFor(arguments.has("--yes")));

    HeadCommandResult result{};
    try {
        // Unlike runHead, this passes both key texts and not derived keys. Both SecretText objects
        // stay alive for the whole call, as the views point into them.
        result = runRekeyCommand(path, oldKeyText.view(), newKeyText.view(), questions);
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    }
    return reportResult(result, path, questions);
}

}  // namespace

// The help and summary are put into words by say() when this function is called, so the language
// must be settled before that.
CommandDefinition protectCommand() {
    // Designated initializers must follow the order in which CommandDefinition declares its
    // members. The name also appears in the call of helpFor, which prints it in the usage line, so
    // the two have to be changed together.
    return {.name = "protect",
            .summary = say({"зашифровать начало файла БД (первые 65 536 байт) ключом",
                            "protect the head of a database file (its first 65,536 bytes) with a key"}),
            .help = helpFor("protect", {"Зашифровывает первые 65 536 байт файла БД на месте, как кнопка «шифровать».",
                                        "Protects the first 65,536 bytes of the database file in place, as the "
                                        "window's button \"шифровать\" (protect) does."}),
            .options = headOptions(),
            .operands = {say(kDatabaseOperand)},
            .run = runProtect};
}

// Mirrors protectCommand with the same options and operand; only the texts and the run function,
// which sets the opposite direction, differ.
CommandDefinition unprotectCommand() {
    return {.name = "unprotect",
            .summary = say({"расшифровать начало файла БД тем же ключом",
                            "unprotect the head of a database file with the same key"}),
            .help = helpFor("unprotect",
                            {"Расшифровывает первые 65 536 байт файла БД на месте, как кнопка «расшифровать».",
                             "Unprotects the first 65,536 bytes of the database file in place, as the window's "
                             "button \"расшифровать\" (unprotect) does."}),
            .options = headOptions(),
            .operands = {say(kDatabaseOperand)},
            .run = runUnprotect};
}

// Unlike the other two definitions, it needs a second set of key options and takes its help whole
// from kRekeyHelp.
CommandDefinition rekeyCommand() {
    std::vector<OptionSpec> options = headOptions();
    // Adds the new key's options after the shared ones. They must have names of their own, since
    // runRekey looks both keys up in the same arguments.
    for (const OptionSpec& option : keySourceOptionSpecs(kNewKeyOptions)) options.push_back(option);
    return {.name = "rekey",
            .summary = say({"сменить ключ, которым зашифровано начало файла БД, за один шаг",
                            "change the key that protects the head of a database file, in one step"}),
            .help = say(kRekeyHelp),
            .options = options,
            .operands = {say(kDatabaseOperand)},
            .run = runRekey};
}

}  // namespace kestravon::cli
