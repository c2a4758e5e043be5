#include <cstdlib>

#include "platform/MessagesLanguage.h"

namespace kestravon {

Language messagesLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return languageOfLocale(value);
    }
    return Language::English;
}

}  // namespace kestravon
