#pragma once
// The language in which the user wants a program's messages: Russian or English, the only two that the
// command-line tool speaks.
#include <string_view>

namespace kestravon {

enum class Language { English, Russian };

// Russian when the locale that POSIX gives messages names Russian (the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty starts with "ru"); on Windows when the user's language of the user
// interface is Russian. English otherwise, for "C" and "POSIX" and every other language too.
Language messagesLanguage();

// The language of messages for a POSIX locale name such as "ru_RU.UTF-8", "en_US.UTF-8" or "C".
Language languageOfLocale(std::string_view localeName);

}  // namespace kestravon
