/*
 * Walks the locale variables in their order of precedence and lets languageOfLocale judge the
 * first non-empty one.
 */
#include "platform/MessagesLanguage.h"

#include <cstdlib>

namespace kestravon {

Language messagesLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // LC_ALL set to "C" ends the search with English, even when LANG is "ru_RU.UTF-8".
        if (value != nullptr && *value != '\0') return languageOfLocale(value);
    }
    return Language::English;
}

}  // namespace kestravon
