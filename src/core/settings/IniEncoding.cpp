/*
 * Tells an INI file's encoding from its first bytes, finds line breaks in the undecoded bytes and
 * converts between those bytes and UTF-16 text. Nothing is kept between calls: encodingOf picks
 * the encoding and the caller hands it to the other functions. unitAt serves both the line search
 * and UTF-16 decoding, so the two agree on where a unit lies and on an odd last byte.
 */
#include "settings/IniEncoding.h"

#include <algorithm>

#include "platform/Utf8.h"
#include "platform/cp1251.h"

namespace kestravon::ini {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

bool bigEndian(IniEncoding encoding) { return encoding == IniEncoding::Utf16BigEndian; }

}  // namespace

MarkedEncoding encodingOf(std::string_view fileStart) {
    // Code page 1251 is left out of the list because its mark is empty and would match every file.
    // No mark here begins another, so the order does not matter.
    for (const IniEncoding encoding :
         {IniEncoding::Utf8, IniEncoding::Utf16LittleEndian, IniEncoding::Utf16BigEndian}) {
        const std::string_view mark = byteOrderMark(encoding);
        if (fileStart.starts_with(mark)) return {encoding, mark.size()};
    }
    return {IniEncoding::CodePage1251, 0};
}

std::string_view byteOrderMark(IniEncoding encoding) {
    switch (encoding) {
        case IniEncoding::Utf8: return kUtf8Mark;
        case IniEncoding::Utf16LittleEndian: return kUtf16LittleEndianMark;
        case IniEncoding::Utf16BigEndian: return kUtf16BigEndianMark;
        case IniEncoding::CodePage1251: break;
    }
    return {};
}

std::size_t unitSize(IniEncoding encoding) {
    return encoding == IniEncoding::Utf16LittleEndian || encoding == IniEncoding::Utf16BigEndian ? 2 : 1;
}

char16_t unitAt(IniEncoding encoding, std::string_view bytes, std::size_t position) {
    // Without the step through unsigned char, a byte such as 0xE0 would become 0xFFE0 where char
    // is signed.
    const auto byte = [&](std::size_t at) { return static_cast<char16_t>(static_cast<unsigned char>(bytes[at])); };
    // The second test keeps the read of position + 1 inside bytes; position itself must be below
    // the size.
    if (unitSize(encoding) == 1 || position + 1 == bytes.size()) return byte(position);
    // U+0410 is stored as 04 10 in big-endian order and as 10 04 in little-endian order.
    return bigEndian(encoding) ? static_cast<char16_t>(byte(position) << 8 | byte(position + 1))
                               : static_cast<char16_t>(byte(position + 1) << 8 | byte(position));
}

// For UTF-16, from must lie on a unit boundary: stepping by whole units keeps the 0A byte of
// U+040A from passing for a line feed.
std::size_t lineBreakAt(IniEncoding encoding, std::string_view bytes, std::size_t from) {
    const auto isBreak = [](char16_t unit) { return unit == u'\r' || unit == u'\n'; };
    if (unitSize(encoding) == 1) {
        while (from < bytes.size() && !isBreak(static_cast<unsigned char>(bytes[from]))) ++from;
        return from;
    }
    while (from < bytes.size() && !isBreak(unitAt(encoding, bytes, from))) from += 2;
    // With five bytes the steps go 0, 2, 4, 6, and 6 has to come back as 5.
    return std::min(from, bytes.size());
}

void appendDecoded(IniEncoding encoding, std::string_view bytes, std::u16string& text) {
    switch (encoding) {
        case IniEncoding::CodePage1251: text += cp1251::toText(bytes); return;
        case IniEncoding::Utf8: text += fromUtf8(bytes); return;
        case IniEncoding::Utf16LittleEndian:
        case IniEncoding::Utf16BigEndian:
            // A mark still at the front would be decoded as U+FEFF, so bytes should start after
            // it.
            for (std::size_t position = 0; position < bytes.size(); position += 2) {
                text.push_back(unitAt(encoding, bytes, position));
            }
            return;
    }
}

void appendEncoded(IniEncoding encoding, std::u16string_view text, std::string& bytes) {
    switch (encoding) {
        case IniEncoding::CodePage1251: bytes += cp1251::toBytes(text); return;
        case IniEncoding::Utf8: bytes += toUtf8(text); return;
        case IniEncoding::Utf16LittleEndian:
        case IniEncoding::Utf16BigEndian:
            for (const char16_t unit : text) {
                const char high = static_cast<char>(unit >> 8);
                const char low = static_cast<char>(unit & 0xFF);
                bytes += bigEndian(encoding) ? high : low;
                bytes += bigEndian(encoding) ? low : high;
            }
            return;
    }
}

}  // namespace kestravon::ini
