// Writes the bash completion of kestravon-cli at build time from the tool's own definitions of its
// commands, so that it offers exactly the commands and options that the tool takes.
//
//   kestravon_completion_script TEMPLATE OUTPUT
//
// TEMPLATE is the completion script with a line "@LISTS@" where the list of commands and the pairs of
// options that name a command's key and a second key (of each pair a command takes one) go, and a line
// "@COMMAND_CASES@" where each command's case goes: its options (--help included), those of them that
// take a value, those whose value names a file, and how many operands it takes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "CommandDefinition.h"
#include "KeySource.h"

namespace {

using kestravon::cli::CommandDefinition;
using kestravon::cli::OptionSpec;

std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

std::string commandCase(const CommandDefinition& command) {
    std::vector<std::string> options, valueOptions, fileOptions;
    for (const OptionSpec& option : command.options) {
        options.push_back(option.name);
        if (option.takesValue) valueOptions.push_back(option.name);
        if (option.takesValue && option.valueIsFile) fileOptions.push_back(option.name);
    }
    for (const OptionSpec& option : kestravon::cli::commonOptionSpecs()) options.push_back(option.name);
    options.push_back("--help");  // every command takes it
    return "        " + command.name + ") options='" + joined(options) + "' value_options='" + joined(valueOptions) +
           "' file_options='" + joined(fileOptions) + "' operands=" + std::to_string(command.operands.size()) + " ;;\n";
}

// The script, or nothing when the template lacks a place for the lists.
std::string filledIn(std::istream& templateText, const std::vector<CommandDefinition>& commands) {
    std::vector<std::string> names;
    std::string cases;
    for (const CommandDefinition& command : commands) {
        names.push_back(command.name);
        cases += commandCase(command);
    }
    std::string script, line;
    bool listsPut = false, casesPut = false;
    while (std::getline(templateText, line)) {
        if (line == "@LISTS@") {
            script += "_kestravon_cli_commands='" + joined(names) + "'\n";
            for (const auto& [name, pair] : {std::pair("key_sources", kestravon::cli::kKeyOptions),
                                             std::pair("new_key_sources", kestravon::cli::kNewKeyOptions)}) {
                script += std::string("_kestravon_cli_") + name + "='" + pair.file + " " + pair.store + "'\n";
            }
            listsPut = true;
        } else if (line == "@COMMAND_CASES@") {
            script += cases;
            casesPut = true;
        } else {
            script += line + "\n";
        }
    }
    return listsPut && casesPut ? script : std::string();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: kestravon_completion_script TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream templateText(argv[1]);
    if (!templateText) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string script = filledIn(templateText, kestravon::cli::allCommands());
    if (script.empty()) {
        std::cerr << argv[1] << " needs one line @LISTS@ and one line @COMMAND_CASES@\n";
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << script;
    output.close();
    if (!output) {
        std::cerr << "cannot write " << argv[2] << "\n";
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
