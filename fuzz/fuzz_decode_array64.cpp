// DecodeArray64 on any text gives exactly the bytes of a plain, step-by-step reading of the same rules
// (every CR LF pair and every "=" removed, the low 8 bits of each unit looked up, characters outside the
// alphabet worth 0, a single left-over character ignored), or fails when nothing is left to decode.
// Encoding the input's bytes and decoding the text gives them back. The input's bytes are the text's
// units, little-endian in pairs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "cipher/Base64InputError.h"
#include "cipher/clsRC4.h"

namespace {

unsigned referenceValue(char16_t unit) {
    const unsigned code = unit & 0xFFu;
    if (code >= 'A' && code <= 'Z') return code - 'A';
    if (code >= 'a' && code <= 'z') return code - 'a' + 26;
    if (code >= '0' && code <= '9') return code - '0' + 52;
    if (code == '+') return 62;
    if (code == '/') return 63;
    return 0;
}

std::vector<unsigned> keptValues(const std::u16string& text) {
    std::vector<unsigned> values;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        } else if (text[i] != u'=') {
            values.push_back(referenceValue(text[i]));
        }
    }
    return values;
}

std::vector<std::uint8_t> referenceDecode(const std::vector<unsigned>& v) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    kestravon::clsRC4 cipher;
    const std::vector<unsigned> kept = keptValues(text);
    try {
        const std::vector<std::uint8_t> decoded = cipher.DecodeArray64(text);
        KESTRAVON_FUZZ_CHECK(!kept.empty());
        KESTRAVON_FUZZ_CHECK(decoded == referenceDecode(kept));
    } catch (const kestravon::Base64InputError&) {
        KESTRAVON_FUZZ_CHECK(kept.empty());
    }

    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!bytes.empty()) KESTRAVON_FUZZ_CHECK(cipher.DecodeArray64(cipher.EncodeArray64(bytes)) == bytes);
    return 0;
}
