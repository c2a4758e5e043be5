#pragma once
// The catalogue's entry: one text of the program in both of the languages it speaks, Russian and English,
// UTF-8. Every text that the command-line tool and the library show is one of these; the window shows the
// Russian one only. An entry is made from two literals at compile time, and one that lacks either language,
// or whose English text holds a guillemet or a Cyrillic letter (but in a window's caption in quotation
// marks), does not compile.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/MessagesLanguage.h"

namespace kestravon {

// Whether the UTF-8 text holds a letter of the Cyrillic block (U+0400 to U+04FF, lead bytes D0 to D3).
constexpr bool holdsCyrillic(std::string_view text) {
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if (lead >= 0xD0 && lead <= 0xD3 && next >= 0x80 && next <= 0xBF) return true;
    }
    return false;
}

// Whether the UTF-8 text holds a Cyrillic letter outside quotation marks: English names the window's
// buttons by their captions, which are Russian ('the button "шифровать" (protect)'), and nothing else
// Russian.
constexpr bool holdsCyrillicOutsideQuotes(std::string_view text) {
    bool quoted = false;
    std::size_t from = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '"') continue;
        if (!quoted && holdsCyrillic(text.substr(from, at - from))) return true;
        quoted = !quoted;
        from = at + 1;
    }
    return false;
}

// Whether the UTF-8 text holds a guillemet, « or » (C2 AB, C2 BB): Russian quotes with them, English with
// quotation marks.
constexpr bool holdsGuillemets(std::string_view text) {
    return text.find("\xC2\xAB") != std::string_view::npos || text.find("\xC2\xBB") != std::string_view::npos;
}

// Whether the two texts can stand as an entry: both given, the English one free of guillemets and of
// Cyrillic but for the window's captions in quotation marks.
constexpr bool isCatalogueEntry(std::string_view russian, std::string_view english) {
    return !russian.empty() && !english.empty() && !holdsCyrillicOutsideQuotes(english) && !holdsGuillemets(english);
}

class Phrase {
public:
    consteval Phrase(const char* russian, const char* english) : russian_(russian), english_(english) {
        // Evaluating the throw stops the compilation at the faulty entry.
        if (!isCatalogueEntry(russian_, english_)) {
            throw "an entry lacks a language, or its English has Cyrillic or guillemets";
        }
    }

    std::string_view russian() const { return russian_; }
    std::string_view english() const { return english_; }
    std::string in(Language language) const { return std::string(language == Language::Russian ? russian_ : english_); }

    // The text with each "{}" replaced by the next of the values, in order.
    std::string in(Language language, std::initializer_list<std::string_view> values) const;

private:
    std::string_view russian_;
    std::string_view english_;
};

}  // namespace kestravon
