// The command-line tool's reading of a key file on any bytes, against a plain reading of its rules:
// - after a UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian) the text is the file's 16-bit
//   units exactly as they stand, and a file with half a unit at its end is refused;
// - else a UTF-8 byte-order mark at the start is dropped, and the rest must be well-formed UTF-8 (each
//   character in the byte ranges of the Unicode standard's table of well-formed sequences), else the key
//   is refused naming the first byte, counted from the file's start, of the first character that is not;
//   the text is then exactly its characters, as UTF-16;
// - a text of fewer than three units is refused as giving no key.
// Nothing else is ever refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "KeyFile.h"

namespace {

struct PlainReading {
    std::u16string text;
    std::optional<std::size_t> badByte;  // from the start of the given bytes, the mark included
    bool halfAUnit = false;              // UTF-16 with an odd number of bytes
};

// The length of the well-formed character at the position, or nothing.
std::optional<std::size_t> characterLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned lead = byte(at);
    struct Form {
        unsigned leadLow, leadHigh, secondLow, secondHigh;
        std::size_t length;
    };
    static constexpr Form kForms[] = {
        {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (const Form& form : kForms) {
        if (lead < form.leadLow || lead > form.leadHigh) continue;
        if (form.length == 1) return 1;
        if (at + form.length > bytes.size()) return std::nullopt;
        if (byte(at + 1) < form.secondLow || byte(at + 1) > form.secondHigh) return std::nullopt;
        for (std::size_t k = 2; k < form.length; ++k) {
            if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) return std::nullopt;
        }
        return form.length;
    }
    return std::nullopt;
}

char32_t codeOf(std::string_view bytes, std::size_t at, std::size_t length) {
    static constexpr unsigned kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(bytes[at]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(bytes[at + k]) & 0x3F);
    return code;
}

PlainReading plainUtf16(std::string_view bytes, bool bigEndian) {
    PlainReading reading;
    if (bytes.size() % 2 != 0) {
        reading.halfAUnit = true;
        return reading;
    }
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const unsigned first = static_cast<unsigned char>(bytes[at]),
                       second = static_cast<unsigned char>(bytes[at + 1]);
        reading.text.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
    return reading;
}

PlainReading plainReading(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return plainUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return plainUtf16(bytes.substr(2), true);
    PlainReading reading;
    std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size()) {
        const auto length = characterLength(bytes, at);
        if (!length) {
            reading.badByte = at;
            return reading;
        }
        const char32_t code = codeOf(bytes, at, *length);
        if (code < 0x10000) {
            reading.text.push_back(static_cast<char16_t>(code));
        } else {
            reading.text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            reading.text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        at += *length;
    }
    return reading;
}

bool says(const std::string& message, const std::string& russian, const std::string& english) {
    return message.find(russian) != std::string::npos || message.find(english) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PlainReading expected = plainReading(bytes);
    try {
        const std::u16string keyText = kestravon::cli::keyTextOf(bytes, "key");
        KESTRAVON_FUZZ_CHECK(!expected.badByte && !expected.halfAUnit);
        KESTRAVON_FUZZ_CHECK(keyText == expected.text);
        KESTRAVON_FUZZ_CHECK(keyText.size() >= 3);
    } catch (const kestravon::cli::KeyFileError& failure) {
        const std::string message = failure.what();
        if (expected.badByte) {
            const std::string byte = std::to_string(*expected.badByte + 1) + ")";
            KESTRAVON_FUZZ_CHECK(says(message, "UTF-8 (байт " + byte, "UTF-8 (byte " + byte));
        } else if (expected.halfAUnit) {
            KESTRAVON_FUZZ_CHECK(says(message, "нечётное число байтов", "an odd number of bytes"));
        } else {
            KESTRAVON_FUZZ_CHECK(expected.text.size() < 3);
            KESTRAVON_FUZZ_CHECK(says(message, "Ключа нет", "There is no key"));
        }
    }
    return 0;
}
