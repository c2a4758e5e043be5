#pragma once
// The locale of messages that the tool started by a test inherits, set for as long as a MessagesLocale
// lives: LC_ALL, LC_MESSAGES and LANG as given (unset where not given), the former ones back afterwards.
// Under Wine the same variables set the language of the user interface of the Windows program.
#include <cstdlib>
#include <optional>
#include <string>

namespace kestravon::test {

struct LocaleVariables {
    std::optional<std::string> all;       // LC_ALL
    std::optional<std::string> messages;  // LC_MESSAGES
    std::optional<std::string> lang;      // LANG
};

class MessagesLocale {
public:
    explicit MessagesLocale(const LocaleVariables& variables)
        : saved_{read("LC_ALL"), read("LC_MESSAGES"), read("LANG")} {
        apply(variables);
    }
    ~MessagesLocale() { apply(saved_); }
    MessagesLocale(const MessagesLocale&) = delete;
    MessagesLocale& operator=(const MessagesLocale&) = delete;

private:
    static std::optional<std::string> read(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void set(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
        ::_putenv_s(name, value ? value->c_str() : "");  // an empty value removes the variable
#else
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
#endif
    }
    static void apply(const LocaleVariables& variables) {
        set("LC_ALL", variables.all);
        set("LC_MESSAGES", variables.messages);
        set("LANG", variables.lang);
    }

    LocaleVariables saved_;
};

}  // namespace kestravon::test
