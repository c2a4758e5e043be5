#pragma once
// A command's part of the command line: options (before, after or between the operands, "--name=value"
// or "--name value", "--" ending them) and operands.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/Phrase.h"

namespace kestravon::cli {

// How the tool names an option it does not know, wherever it meets one.
inline constexpr Phrase kUnknownOption{"неизвестный параметр {}", "an unknown option {}"};

struct OptionSpec {
    std::string name;         // "--key-file", "-o"
    bool takesValue = false;  // else a flag
    bool valueIsFile = true;  // the value names a file, so that a shell completes file names for it
};

// A command line that the command cannot take; the text says what is wrong, in the tool's language.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& text) : std::runtime_error(text) {}
};

class Arguments {
public:
    // Throws UsageError for an unknown option, an option given twice, a value missing or given to a flag.
    static Arguments parse(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& options);

    bool has(const std::string& option) const { return given_.count(option) != 0; }
    std::optional<std::string> value(const std::string& option) const;
    const std::vector<std::string>& operands() const { return operands_; }
    // How many operands came before "--", when it was given.
    std::optional<std::size_t> operandsBeforeDashes() const { return operandsBeforeDashes_; }

private:
    std::map<std::string, std::string> given_;  // flags with an empty value
    std::vector<std::string> operands_;
    std::optional<std::size_t> operandsBeforeDashes_;
};

}  // namespace kestravon::cli
