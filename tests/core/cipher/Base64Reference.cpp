/*
 * A plain Base64 coder that the tests take as the truth, written for clarity and not for speed. It
 * works on the whole text at once, in separate passes for line breaks and groups, and so has no
 * state between pieces that could go wrong.
 */
#include "Base64Reference.h"

#include "platform/Utf8.h"

namespace kestravon::test {
namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Looks at the low byte only: U+0142 counts as 'B', value 1. Characters outside the alphabet count
// as 0.
unsigned valueOf(char16_t unit) {
    const auto position = kAlphabet.find(static_cast<char>(unit & 0xFF));
    return position == std::string::npos ? 0 : static_cast<unsigned>(position);
}

// Every occurrence, left to right, the way a text editor's replace-all works.
std::u16string removeAll(std::u16string_view text, std::u16string_view what) {
    // The result isn't searched again, so "\r\r\n\n" leaves "\r\n". The pattern must not be empty,
    // or i would never advance.
    std::u16string result;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, what.size()) == what) {
            i += what.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

}  // namespace

std::u16string referenceBase64Text(const Bytes& bytes) {
    std::u16string unbroken;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Missing bytes count as zero: the single byte 77 gives "TQ==".
        const unsigned group = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        unbroken += static_cast<char16_t>(kAlphabet[group >> 18]);
        unbroken += static_cast<char16_t>(kAlphabet[(group >> 12) & 63]);
        unbroken += left > 1 ? static_cast<char16_t>(kAlphabet[(group >> 6) & 63]) : u'=';
        unbroken += left > 2 ? static_cast<char16_t>(kAlphabet[group & 63]) : u'=';
    }
    std::u16string text;
    for (std::size_t i = 0; i < unbroken.size(); i += 76) {
        // Breaks stand between lines, so 57 bytes give 76 characters and no break.
        if (i > 0) text += u"\r\n";
        text += unbroken.substr(i, 76);
    }
    return text;
}

std::optional<Bytes> referenceBase64Bytes(std::u16string_view text) {
    // Pairs go first: "\r=\n" keeps its CR and LF as two characters of value 0.
    const std::u16string left = removeAll(removeAll(text, u"\r\n"), u"=");
    if (left.empty()) return std::nullopt;
    Bytes bytes;
    // A single leftover character holds just six bits and gives no byte.
    for (std::size_t i = 0; i + 1 < left.size(); i += 4) {
        const std::size_t count = std::min<std::size_t>(4, left.size() - i);
        unsigned group = 0;
        for (std::size_t k = 0; k < 4; ++k) group = (group << 6) | (k < count ? valueOf(left[i + k]) : 0);
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (count > 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (count > 3) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return bytes;
}

std::string printable(std::u16string_view text) {
    std::string shown;
    for (const char16_t unit : text) {
        if (unit == u'\r') {
            shown += "\\r";
        } else if (unit == u'\n') {
            shown += "\\n";
        } else {
            shown += toUtf8(std::u16string_view(&unit, 1));
        }
    }
    return shown;
}

}  // namespace kestravon::test
