/*
 * Converts between UTF-16 and UTF-8 one character at a time, through a 32-bit code. Both the
 * replacing conversion from UTF-8 and the search for a malformed byte rest on the same decoder, so
 * they agree on what is malformed. The converters to UTF-8 pair surrogates themselves, and the
 * exact one checks the whole text before converting it.
 */
#include "platform/Utf8.h"

#include <cstdint>

namespace kestravon {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        // Ten bits go into each half: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D and
        // 0xDE00.
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

struct DecodedCharacter {
    char32_t code;
    std::size_t length;
    bool valid;  // false for a stray byte, a sequence cut short, an overlong form or a surrogate
};

// Needs i < text.size(). When valid is false, code means nothing and length may be 0, so a caller
// must not advance by it.
DecodedCharacter decodeAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    // The lead byte's high bits give the length; 0 marks a continuation byte (0x80 to 0xBF) or
    // 0xF8 and above, which start nothing.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
        valid = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length. A smaller code would have fitted a shorter form: 0xC0 0x80 decodes to 0,
    // below 0x80, and is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
    return {code, static_cast<std::size_t>(length), valid};
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A high surrogate counts only with a low one right after it; either half alone falls to
        // the next branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::optional<std::string> toUtf8Exactly(std::u16string_view text) {
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
            ++i;
        } else if (isHigh(text[i]) || isLow(text[i])) {
            return std::nullopt;
        }
    }
    return toUtf8(text);
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const DecodedCharacter character = decodeAt(text, i);
        appendUtf16(out, character.valid ? character.code : kReplacement);
        // Past a bad byte only one byte is skipped, so a good character after it survives: 0xE2
        // 0x82 0x41 gives U+FFFD twice, then 'A'.
        i += character.valid ? character.length : 1;
    }
    return out;
}

std::optional<std::size_t> firstMalformedUtf8Byte(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const DecodedCharacter character = decodeAt(text, i);
        // This is where the bad sequence starts, not the byte inside it that broke it.
        if (!character.valid) return i;
        i += character.length;
    }
    return std::nullopt;
}

}  // namespace kestravon
