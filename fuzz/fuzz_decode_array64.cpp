// DecodeArray64 on any text gives exactly the bytes of a plain, step-by-step reading of the same rules
// (Base64Reference.h), or fails when nothing is left to decode; Decode64 gives the same bytes as text.
// Encoding the input's bytes and decoding the text gives them back. The input's bytes are the text's
// units, little-endian in pairs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Base64Reference.h"
#include "FuzzCheck.h"
#include "cipher/Base64InputError.h"
#include "cipher/clsRC4.h"
#include "platform/cp1251.h"

using kestravon::fuzz::keptValues;
using kestravon::fuzz::referenceDecode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    kestravon::clsRC4 cipher;
    const std::vector<unsigned> kept = keptValues(text);
    try {
        const std::vector<std::uint8_t> decoded = cipher.DecodeArray64(text);
        KESTRAVON_FUZZ_CHECK(!kept.empty());
        KESTRAVON_FUZZ_CHECK(decoded == referenceDecode(kept));
        const std::string decodedBytes(decoded.begin(), decoded.end());
        KESTRAVON_FUZZ_CHECK(cipher.Decode64(text) == kestravon::cp1251::toText(decodedBytes));
    } catch (const kestravon::Base64InputError&) {
        KESTRAVON_FUZZ_CHECK(kept.empty());
        if (text.empty()) KESTRAVON_FUZZ_CHECK(cipher.Decode64(text).empty());
    }

    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!bytes.empty()) KESTRAVON_FUZZ_CHECK(cipher.DecodeArray64(cipher.EncodeArray64(bytes)) == bytes);
    return 0;
}
