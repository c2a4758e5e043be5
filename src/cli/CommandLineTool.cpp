#include "CommandLineTool.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <span>

#include "CommandDefinition.h"
#include "Console.h"
#include "HelpLayout.h"
#include "KeyFile.h"
#include "ToolLanguage.h"
#include "text/QuotedText.h"
#include "text/SystemFailureText.h"

namespace kestravon::cli {
namespace {

const char* const kToolName = "kestravon-cli";

constexpr Phrase kToolDescription{
    R"(kestravon-cli — защита баз данных Microsoft Access (.mdb, .accdb): шифрует первые 65 536 байт
файла алгоритмом RC4 длинным ключом и расшифровывает их тем же ключом, как окно программы.

Использование: kestravon-cli КОМАНДА [ПАРАМЕТРЫ] [АРГУМЕНТЫ]

Команды:
)",
    R"(kestravon-cli — protection of Microsoft Access databases (.mdb, .accdb): enciphers the first
65,536 bytes of the file with RC4 under a long key and deciphers them with the same key, as the
program's window does.

Usage: kestravon-cli COMMAND [OPTIONS] [ARGUMENTS]

Commands:
)"};

constexpr Phrase kToolDetails{R"(
Ключ никогда не берётся из командной строки, где его видят другие пользователи: его читают
из файла ключа (--key-file ФАЙЛ; это может быть и канал: FIFO, /dev/stdin, <(…)), со
стандартного ввода (--key-file -) или берут из хранилища ключей системы, куда его сохраняет
genkey --store (--key-store ИМЯ). Хранилище ключей — служба Secret Service в Linux
(GNOME Keyring, KeePassXC, KWallet), диспетчер учётных данных в Windows.

Вопросы задаются на терминале: на стандартном вводе, если это терминал, иначе на управляющем
терминале (/dev/tty; в Windows — на консоли, CONIN$), так что ключ или данные на стандартном
вводе этому не мешают. Без терминала на вопрос ответить некому, и команда без --yes
отказывается. Ключ набирают на терминале невидимо с --key-file -, когда стандартный ввод —
терминал, и с --key-file /dev/tty (в Windows --key-file CONIN$).

Сообщения об ошибках выводятся на стандартный поток ошибок. С -q (--quiet) команда, выполнив
свою работу, ничего не сообщает; свой результат (ключ genkey, имена keys) она выводит и тогда,
а ошибки, предупреждения и вопросы выводятся всегда.

  kestravon-cli КОМАНДА --help   справка по команде: её параметры и аргументы (файл БД, файлы)
  kestravon-cli help [КОМАНДА]   то же, что kestravon-cli [КОМАНДА] --help
  kestravon-cli -V, --version    версия программы (и kestravon-cli КОМАНДА --version)

Коды завершения:
  0  команда выполнена (check: ответ «да»)
  1  ошибка: команда не выполнена, сообщение объясняет почему
  2  неверная командная строка
  3  отказ после проверки: вопрос без ответа «да», файл открыт в Access или занят
     другой программой, с ним идёт работа через run, журнал прерванной команды или
     метка прерванной работы непригодны, файл для записи уже существует, под именем
     уже есть сохранённый ключ, новый ключ rekey слабый или совпадает со старым,
     ответ check «нет»
  4  команда не выполнялась: вместо неё завершена или отменена прерванная команда над
     тем же файлом, и теперь файл цел; чтобы выполнить команду, запустите её ещё раз
run завершается с кодом запущенной программы, а свои отказы после её запуска
и при запуске сообщает кодами 125–127 (kestravon-cli run --help).
)",
                              R"(
The key is never taken from the command line, where other users see it: it is read from a
key file (--key-file FILE; a pipe too: a FIFO, /dev/stdin, <(…)), from standard input
(--key-file -), or taken from the system's key store, where genkey --store keeps it
(--key-store LABEL). The key store is the Secret Service on Linux (GNOME Keyring, KeePassXC,
KWallet) and the Credential Manager on Windows.

Questions are asked on the terminal: on standard input when it is one, else on the
controlling terminal (/dev/tty; on Windows the console, CONIN$), so a key or data on standard
input does not stand in their way. Without a terminal nobody can answer a question, and a
command without --yes refuses. A key is typed unseen on the terminal with --key-file - when
standard input is a terminal, and with --key-file /dev/tty (on Windows --key-file CONIN$).

Error messages go to standard error. With -q (--quiet) a command that did its work says
nothing; it still prints its result (the key of genkey, the labels of keys), and errors,
warnings and questions are always shown.

Messages are in Russian when the locale of messages is Russian (LC_ALL, else LC_MESSAGES,
else LANG starts with "ru"; on Windows, a Russian language of the user interface), and in
English otherwise.

  kestravon-cli COMMAND --help   help on a command: its options and arguments (the database, files)
  kestravon-cli help [COMMAND]   the same as kestravon-cli [COMMAND] --help
  kestravon-cli -V, --version    the program's version (and kestravon-cli COMMAND --version)

Exit statuses:
  0  the command is done (check: the answer is "yes")
  1  failure: the command was not carried out; the message says why
  2  a wrong command line
  3  refused after a check: a question without the answer "yes", the file is open in Access
     or busy in another program, a run works with it, the journal of an interrupted command
     or the marker of an interrupted run is unusable, the file to write exists already, a
     key is stored under the label already, the new key of rekey is weak or the old one,
     the answer of check is "no"
  4  the command was not carried out: an interrupted command on the same file was finished
     or undone instead, and the file is whole now; run the command again to carry it out
run ends with the exit status of the program it started, and tells its own refusals after
starting it and when starting it with the statuses 125–127 (kestravon-cli run --help).
)"};

std::string toolHelp(const std::vector<CommandDefinition>& commands) {
    std::string help = say(kToolDescription);
    for (const CommandDefinition& command : commands) {
        help += "  " + command.name + std::string(14 - std::min<std::size_t>(command.name.size(), 13), ' ') +
                command.summary + "\n";
    }
    return help + say(kToolDetails);
}

int usageFailure(const std::string& where, const std::string& reason, const std::string& helpCommand) {
    printError(where + ": " + reason + say({".\nСправка: ", ".\nHelp: "}) + helpCommand + "\n");
    return exitCodeOf(ExitStatus::Usage);
}

constexpr const char* kHelpOptions[] = {"--help", "-h"};
constexpr const char* kVersionOptions[] = {"--version", "-V"};

// Whether the command line asks for one of these, which then is all that the command does.
bool asksFor(const std::vector<std::string>& arguments, std::span<const char* const> names) {
    for (const std::string& argument : arguments) {
        // With "-- --help" the answer is false, and what follows "--" is left to the parser.
        if (argument == "--") return false;
        if (std::find(names.begin(), names.end(), argument) != names.end()) return true;
    }
    return false;
}

void printVersion() { printOutput(std::string(kToolName) + " " + KESTRAVON_VERSION + "\n"); }

// Every command's help lists its options down to "--help"; the line of the options that every command
// takes goes before that one, its text in the same column.
std::string helpWithCommonOptions(const std::string& help) {
    const char* const kHelpLine = "\n  --help ";
    const auto helpLine = help.find(kHelpLine);
    if (helpLine == std::string::npos) return help;
    const std::size_t column = help.find_first_not_of(' ', helpLine + std::strlen(kHelpLine)) - (helpLine + 1);
    std::string line = "  -q, --quiet";
    line.append(std::max(column, line.size() + 2) - line.size(), ' ');
    line += say({"при успехе ничего не сообщать (ошибки и вопросы выводятся)\n",
                 "say nothing on success (errors and questions are shown)\n"});
    return std::string(help).insert(helpLine + 1, line);
}

// The command's own operands: for a command that starts a program, those before "--", after which the
// program's command line follows.
std::size_t ownOperandCount(const CommandDefinition& command, const Arguments& arguments) {
    const std::size_t given = arguments.operands().size();
    if (command.programCommandLine.empty()) return given;
    const auto beforeDashes = arguments.operandsBeforeDashes();
    if (!beforeDashes) {
        if (given < command.operands.size()) return given;
        throw UsageError(say({"не указана {}: она идёт после «--»", "no {} is given: it follows \"--\""},
                             {command.programCommandLine}));
    }
    if (*beforeDashes == given) {
        throw UsageError(
            say({"после «--» не указана {}", "no {} is given after \"--\""}, {command.programCommandLine}));
    }
    if (arguments.operands()[*beforeDashes].empty()) {
        throw UsageError(say({"имя программы после «--» пусто", "the program's name after \"--\" is empty"}));
    }
    return *beforeDashes;
}

void checkOperands(const CommandDefinition& command, const Arguments& arguments) {
    const auto& given = arguments.operands();
    const std::size_t own = ownOperandCount(command, arguments);
    if (own < command.operands.size()) {
        throw UsageError(say({"не указан {}", "no {} is given"}, {command.operands[own]}));
    }
    if (own > command.operands.size()) {
        throw UsageError(say({"лишний аргумент {}", "an extra argument {}"}, {quoted(given[command.operands.size()])}));
    }
    for (std::size_t i = 0; i < own; ++i) {
        if (given[i].empty()) throw UsageError(say({"{} пуст", "{} is empty"}, {command.operands[i]}));
    }
}

std::vector<OptionSpec> optionsWithCommonOnes(const CommandDefinition& command) {
    std::vector<OptionSpec> options = command.options;
    const std::vector<OptionSpec> common = commonOptionSpecs();
    options.insert(options.end(), common.begin(), common.end());
    return options;
}

int runCommand(const CommandDefinition& command, const std::vector<std::string>& arguments) {
    const std::string where = std::string(kToolName) + " " + command.name;
    if (asksFor(arguments, kHelpOptions)) {
        printOutput(laidOutHelp(helpWithCommonOptions(command.help)));
        return exitCodeOf(ExitStatus::Success);
    }
    if (asksFor(arguments, kVersionOptions)) {
        printVersion();
        return exitCodeOf(ExitStatus::Success);
    }
    try {
        const Arguments parsed = Arguments::parse(arguments, optionsWithCommonOnes(command));
        checkOperands(command, parsed);
        if (parsed.has("--quiet") || parsed.has("-q")) beQuiet();
        return exitCodeOf(command.run(parsed));
    } catch (const UsageError& failure) {
        return usageFailure(where, failure.what(), where + " --help");
    } catch (const KeyFileError& failure) {
        printError(std::string(failure.what()) + "\n");
        return exitCodeOf(ExitStatus::Failure);
    }
}

}  // namespace

std::vector<OptionSpec> commonOptionSpecs() { return {{"--quiet", false}, {"-q", false}}; }

std::vector<CommandDefinition> allCommands() {
    return {genKeyCommand(),      protectCommand(),     unprotectCommand(), rekeyCommand(),
            checkCommand(),       recoverCommand(),     runCommand(),       mountCommand(),
            encryptFileCommand(), decryptFileCommand(), keysCommand()};
}

namespace {

int runTool(const std::vector<std::string>& arguments) {
    const std::vector<CommandDefinition> commands = allCommands();
    const std::string helpCommand = std::string(kToolName) + " --help";
    if (arguments.empty()) {
        return usageFailure(kToolName, say({"не указана команда", "no command is given"}), helpCommand);
    }

    const std::string& first = arguments.front();
    if (asksFor({first}, kHelpOptions) || first == "help") {
        if (first == "help" && arguments.size() > 1) return runCommandLine({arguments[1], "--help"});
        printOutput(laidOutHelp(toolHelp(commands)));
        return exitCodeOf(ExitStatus::Success);
    }
    if (asksFor({first}, kVersionOptions)) {
        printVersion();
        return exitCodeOf(ExitStatus::Success);
    }
    const auto command =
        std::find_if(commands.begin(), commands.end(), [&](const CommandDefinition& c) { return c.name == first; });
    if (command == commands.end()) {
        const Phrase what =
            first.rfind('-', 0) == 0 ? kUnknownOption : Phrase{"неизвестная команда {}", "an unknown command {}"};
        return usageFailure(kToolName, say(what, {quoted(first)}), helpCommand);
    }
    try {
        return runCommand(*command, {arguments.begin() + 1, arguments.end()});
    } catch (const StandardOutputError&) {
        throw;
    } catch (const std::exception& failure) {
        printError(say({"Непредвиденная ошибка: {}.\n", "An unforeseen failure: {}.\n"},
                       {unexpectedFailureReason(failure, toolLanguage())}));
        return exitCodeOf(ExitStatus::Failure);
    }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments) {
    try {
        const int status = runTool(arguments);
        finishOutput();
        return status;
    } catch (const StandardOutputError& failure) {
        printError(say({"Результат не выведен: стандартный вывод недоступен ({}).\n",
                        "The result was not printed: standard output is unavailable ({}).\n"},
                       {systemReasonText(failure.errorCode(), toolLanguage())}));
        return exitCodeOf(ExitStatus::Failure);
    }
}

}  // namespace kestravon::cli
