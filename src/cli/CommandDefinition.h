#pragma once
// What the tool knows of each of its commands: its name and help, what its command line may hold, and
// the function that carries it out.
#include <string>
#include <vector>

#include "Arguments.h"
#include "ExitStatus.h"
#include "text/Phrase.h"

namespace kestravon::cli {

struct CommandDefinition {
    std::string name;
    std::string summary;                // its line in the tool's help
    std::string help;                   // what `kestravon-cli NAME --help` prints
    std::vector<OptionSpec> options;    // besides --help, --version and commonOptionSpecs()
    std::vector<std::string> operands;  // their names as the help writes them; each must be given, none empty
    // For a command that starts a program: the name that the help gives the program's command line, which
    // follows "--" and the operands (at least the program's name). Empty for every other command.
    std::string programCommandLine;
    // May throw UsageError (exit status 2) or KeyFileError (exit status 1).
    ExitStatus (*run)(const Arguments& arguments);
};

// The name that the helps give the database a command works on.
inline constexpr Phrase kDatabaseOperand{"ФАЙЛ_БД", "DATABASE"};

// The options that every command takes besides its own: --quiet and its short form -q. (--help, -h,
// --version and -V too, which the tool answers without running the command.)
std::vector<OptionSpec> commonOptionSpecs();

CommandDefinition genKeyCommand();
CommandDefinition protectCommand();
CommandDefinition unprotectCommand();
CommandDefinition rekeyCommand();
CommandDefinition checkCommand();
CommandDefinition recoverCommand();
CommandDefinition encryptFileCommand();
CommandDefinition decryptFileCommand();
CommandDefinition keysCommand();
CommandDefinition mountCommand();
CommandDefinition runCommand();

// Every command, in the order the tool's help lists them.
std::vector<CommandDefinition> allCommands();

}  // namespace kestravon::cli
