#include "Arguments.h"

#include <algorithm>

#include "ToolLanguage.h"
#include "text/QuotedText.h"

namespace kestravon::cli {
namespace {

const OptionSpec* findOption(const std::vector<OptionSpec>& options, const std::string& name) {
    const auto found =
        std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == name; });
    return found == options.end() ? nullptr : &*found;
}

// A lone "-" is an operand, as is an empty argument.
bool looksLikeOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

Arguments Arguments::parse(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& options) {
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !looksLikeOption(argument)) {
            parsed.operands_.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            parsed.operandsBeforeDashes_ = parsed.operands_.size();
            continue;
        }
        const auto equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const OptionSpec* option = findOption(options, name);
        if (option == nullptr) {
            throw UsageError(say(kUnknownOption, {quoted(name)}));
        }
        if (parsed.has(name)) {
            throw UsageError(say({"параметр {} указан дважды", "the option {} is given twice"}, {quoted(name)}));
        }

        std::string value;
        if (equals != std::string::npos) {
            if (!option->takesValue) {
                throw UsageError(
                    say({"у параметра {} не бывает значения", "the option {} takes no value"}, {quoted(name)}));
            }
            value = argument.substr(equals + 1);
        } else if (option->takesValue) {
            if (i + 1 == arguments.size()) {
                throw UsageError(
                    say({"после параметра {} нет значения", "the option {} lacks its value"}, {quoted(name)}));
            }
            value = arguments[++i];
        }
        if (option->takesValue && value.empty()) {
            throw UsageError(
                say({"значение параметра {} пусто", "the value of the option {} is empty"}, {quoted(name)}));
        }
        parsed.given_[name] = value;
    }
    return parsed;
}

// A flag that was given yields "", an option left out yields nullopt.
std::optional<std::string> Arguments::value(const std::string& option) const {
    const auto found = given_.find(option);
    if (found == given_.end()) return std::nullopt;
    return found->second;
}

}  // namespace kestravon::cli
