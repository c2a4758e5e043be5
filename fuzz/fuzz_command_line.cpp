// The command-line tool's reading of a command's part of the command line, for every command and any
// arguments, against a plain reading of its rules:
// - an argument is an operand when it is "-", does not start with "-", or follows the first "--";
// - any other is an option: "--name=value" or "--name" (a short one such as "-o" is its whole self),
//   which must be one of the command's own or the common ones and given once; an option with a value
//   takes it after "=" or else from the next argument, whatever that is, and the value may not be empty;
//   a flag takes none;
// - the operands are exactly the command's, none empty; a command that starts a program wants them
//   before "--" and at least the program's name, not empty, after it.
// Either the command line is taken with exactly those options, values and operands, or it is refused,
// for the first fault of that reading and with its words.
//
// The input: its first byte picks the command, the rest are the arguments, split at each NUL. An
// argument that starts with byte 1 stands for one of the command's options, picked by its second byte,
// followed by the rest of it (so that "=value" may follow).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Arguments.h"
#include "CommandDefinition.h"
#include "FuzzCheck.h"

namespace {

using kestravon::cli::CommandDefinition;
using kestravon::cli::OptionSpec;
using Strings = std::vector<std::string>;

// What refusing the command line says, in either of the tool's languages.
struct Refusal {
    const char* russian;
    const char* english;
};
constexpr Refusal kUnknownOption{"неизвестный параметр", "an unknown option"};
constexpr Refusal kGivenTwice{"указан дважды", "is given twice"};
constexpr Refusal kValueToFlag{"не бывает значения", "takes no value"};
constexpr Refusal kValueMissing{"нет значения", "lacks its value"};
constexpr Refusal kValueEmpty{"пусто", "is empty"};
constexpr Refusal kProgramMissing{"она идёт после «--»", "it follows \"--\""};
constexpr Refusal kNothingAfterDashes{"после «--» не указана", "is given after \"--\""};
constexpr Refusal kProgramNameEmpty{"имя программы после «--» пусто", "the program's name after \"--\" is empty"};
constexpr Refusal kOperandMissing{"не указан", "is given"};
constexpr Refusal kExtraOperand{"лишний аргумент", "an extra argument"};
constexpr Refusal kOperandEmpty{"пуст", "is empty"};

struct Reading {
    std::optional<Refusal> refusal;
    std::map<std::string, std::string> options;
    Strings operands;
    std::optional<std::size_t> beforeDashes;
};

Reading refused(Refusal refusal) { return {.refusal = refusal}; }

const OptionSpec* known(const std::vector<OptionSpec>& options, std::string_view name) {
    for (const OptionSpec& option : options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Reads the options and operands; the caller checks the operands.
Reading plainOptions(const Strings& arguments, const std::vector<OptionSpec>& options) {
    Reading reading;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (reading.beforeDashes || argument == "-" || !argument.starts_with('-')) {
            reading.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            reading.beforeDashes = reading.operands.size();
            continue;
        }
        const bool isLong = argument.starts_with("--");
        const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const OptionSpec* option = known(options, name);
        if (!option) return refused(kUnknownOption);
        if (reading.options.contains(name)) return refused(kGivenTwice);
        std::string value;
        if (equals != std::string::npos) {
            if (!option->takesValue) return refused(kValueToFlag);
            value = argument.substr(equals + 1);
        } else if (option->takesValue) {
            if (i + 1 == arguments.size()) return refused(kValueMissing);
            value = arguments[++i];
        }
        if (option->takesValue && value.empty()) return refused(kValueEmpty);
        reading.options[name] = value;
    }
    return reading;
}

Reading plainReading(const CommandDefinition& command, const Strings& arguments,
                     const std::vector<OptionSpec>& options) {
    Reading reading = plainOptions(arguments, options);
    if (reading.refusal) return reading;
    const std::size_t wanted = command.operands.size();
    std::size_t own = reading.operands.size();
    if (!command.programCommandLine.empty()) {
        if (!reading.beforeDashes) {
            if (own >= wanted) return refused(kProgramMissing);
        } else if (*reading.beforeDashes == reading.operands.size()) {
            return refused(kNothingAfterDashes);
        } else if (reading.operands[*reading.beforeDashes].empty()) {
            return refused(kProgramNameEmpty);
        } else {
            own = *reading.beforeDashes;
        }
    }
    if (own < wanted) return refused(kOperandMissing);
    if (own > wanted) return refused(kExtraOperand);
    for (std::size_t i = 0; i < own; ++i) {
        if (reading.operands[i].empty()) return refused(kOperandEmpty);
    }
    return reading;
}

bool says(std::string_view message, Refusal refusal) {
    return message.find(refusal.russian) != std::string_view::npos ||
           message.find(refusal.english) != std::string_view::npos;
}

Strings argumentsOf(std::string_view input, const std::vector<OptionSpec>& options) {
    Strings arguments;
    while (true) {
        const std::size_t nul = input.find('\0');
        std::string argument(input.substr(0, nul));
        if (argument.size() >= 2 && argument[0] == '\x01') {
            argument = options[static_cast<unsigned char>(argument[1]) % options.size()].name + argument.substr(2);
        }
        arguments.push_back(std::move(argument));
        if (nul == std::string_view::npos) return arguments;
        input.remove_prefix(nul + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<CommandDefinition> commands = kestravon::cli::allCommands();
    if (size == 0) return 0;
    const CommandDefinition& command = commands[data[0] % commands.size()];
    std::vector<OptionSpec> options = command.options;
    for (const OptionSpec& common : kestravon::cli::commonOptionSpecs()) options.push_back(common);

    const Strings arguments = argumentsOf(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), options);
    const Reading expected = plainReading(command, arguments, options);
    try {
        const kestravon::cli::Arguments parsed = kestravon::cli::parseCommandLine(command, arguments);
        KESTRAVON_FUZZ_CHECK(!expected.refusal);
        KESTRAVON_FUZZ_CHECK(parsed.operands() == expected.operands);
        KESTRAVON_FUZZ_CHECK(parsed.operandsBeforeDashes() == expected.beforeDashes);
        for (const OptionSpec& option : options) {
            const auto found = expected.options.find(option.name);
            const auto value = parsed.value(option.name);
            KESTRAVON_FUZZ_CHECK(parsed.has(option.name) == (found != expected.options.end()));
            KESTRAVON_FUZZ_CHECK(
                value == (found == expected.options.end() ? std::nullopt : std::optional<std::string>(found->second)));
        }
    } catch (const kestravon::cli::UsageError& failure) {
        KESTRAVON_FUZZ_CHECK(expected.refusal);
        KESTRAVON_FUZZ_CHECK(says(failure.what(), *expected.refusal));
    }
    return 0;
}
