#pragma once
// The language of everything the tool writes: Russian where the locale of messages is Russian, English
// otherwise (platform/MessagesLanguage.h), chosen once when the tool starts.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/MessagesLanguage.h"
#include "text/Phrase.h"

namespace kestravon::cli {

Language toolLanguage();

// The phrase in the tool's language, with each "{}" replaced by the next of the values.
inline std::string say(const Phrase& phrase) { return phrase.in(toolLanguage()); }
inline std::string say(const Phrase& phrase, std::initializer_list<std::string_view> values) {
    return phrase.in(toolLanguage(), values);
}

}  // namespace kestravon::cli
