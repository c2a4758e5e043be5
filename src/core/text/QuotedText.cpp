#include "text/QuotedText.h"

#include <cstdint>
#include <cstdio>

namespace kestravon {
namespace {

std::string codeOf(unsigned unit) {
    char code[16];
    std::snprintf(code, sizeof code, "<U+%04X>", unit);
    return code;
}

// The unit that the bytes at `at` stand for when it is one to show by its code, else 0 with length 0.
// Every byte of a character beyond U+007F is at least 0x80, so the C0 controls and DEL stand alone;
// U+0080 to U+009F are C2 80 to C2 9F, and the line and paragraph separators E2 80 A8 and E2 80 A9.
unsigned invisibleUnitAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t offset) {
        return at + offset < text.size() ? static_cast<std::uint8_t>(text[at + offset]) : 0u;
    };
    length = 1;
    if (byte(0) < 0x20 || byte(0) == 0x7F) return byte(0);
    length = 2;
    if (byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) return byte(1);
    length = 3;
    if (byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9)) return 0x2000u | (byte(2) - 0x80u);
    length = 0;
    return 0;
}

}  // namespace

std::string quotedText(std::string_view text, Language language) {
    const bool russian = language == Language::Russian;
    std::string result = russian ? "«" : "\"";
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        const unsigned unit = invisibleUnitAt(text, at, length);
        if (length == 0) {
            result += text[at++];
            continue;
        }
        result += codeOf(unit);
        at += length;
    }
    return result + (russian ? "»" : "\"");
}

}  // namespace kestravon
