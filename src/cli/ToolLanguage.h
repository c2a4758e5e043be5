#pragma once
// The language of everything the tool writes: Russian where the locale of messages is Russian, English
// otherwise (platform/MessagesLanguage.h), chosen once when the tool starts.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/MessagesLanguage.h"
#include "text/Phrase.h"
#include "text/QuotedText.h"

namespace kestravon::cli {

Language toolLanguage();

// The phrase in the tool's language, with each "{}" replaced by the next of the values.
inline std::string say(const Phrase& phrase) { return phrase.in(toolLanguage()); }
inline std::string say(const Phrase& phrase, std::initializer_list<std::string_view> values) {
    return phrase.in(toolLanguage(), values);
}

// A path or another text of the user's, quoted as the tool's language quotes (text/QuotedText.h).
inline std::string quoted(std::string_view text) { return quotedText(text, toolLanguage()); }

}  // namespace kestravon::cli
