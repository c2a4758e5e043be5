#pragma once
// Base64 decoding read plainly, step by step, for the targets that decode: every CR LF pair and every
// "=" removed, the low 8 bits of each character looked up in the standard alphabet, characters outside
// it worth 0, full groups of four giving three bytes, a last group of two or three giving one or two, a
// single left-over character ignored.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestravon::fuzz {

inline unsigned referenceValue(unsigned character) {
    const unsigned code = character & 0xFFu;
    if (code >= 'A' && code <= 'Z') return code - 'A';
    if (code >= 'a' && code <= 'z') return code - 'a' + 26;
    if (code >= '0' && code <= '9') return code - '0' + 52;
    if (code == '+') return 62;
    if (code == '/') return 63;
    return 0;
}

// The values of the characters that count. Text is a sequence of 8- or 16-bit characters.
template <typename Text>
std::vector<unsigned> keptValues(const Text& text) {
    std::vector<unsigned> values;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        } else if (text[i] != '=') {
            values.push_back(referenceValue(text[i]));
        }
    }
    return values;
}

inline std::vector<std::uint8_t> referenceDecode(const std::vector<unsigned>& v) {
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    for (; i + 4 <= v.size(); i += 4) {
        bytes.push_back(static_cast<std::uint8_t>((v[i] << 2) | (v[i + 1] >> 4)));
        bytes.push_back(static_cast<std::uint8_t>(((v[i + 1] & 15) << 4) | (v[i + 2] >> 2)));
        bytes.push_back(static_cast<std::uint8_t>(((v[i + 2] & 3) << 6) | v[i + 3]));
    }
    if (v.size() - i >= 2) bytes.push_back(static_cast<std::uint8_t>((v[i] << 2) | (v[i + 1] >> 4)));
    if (v.size() - i == 3) bytes.push_back(static_cast<std::uint8_t>(((v[i + 1] & 15) << 4) | (v[i + 2] >> 2)));
    return bytes;
}

}  // namespace kestravon::fuzz
