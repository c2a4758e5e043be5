// The streaming Base64 decoder on any text cut into any pieces, of 16-bit units or of ANSI bytes and
// with each form of its inner loops that this processor runs: the bytes of all its calls put together
// are exactly those of a plain reading of the whole text (Base64Reference.h), each call stays within
// the room that maxBytesFor gives it, and finishing fails exactly when the text held nothing to decode.
//
// The input: a byte of flags (bit 0: ANSI bytes, the other bits pick the form of the loops), four bytes
// that give the lengths of the first 16 pieces in turn (a value v below 200 is v characters, any other
// 100 times v - 200, so that pieces reach past the decoder's own buffer of 4,096; the rest of the text
// is the last piece), then the text: its bytes, or its units little-endian in pairs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Base64Reference.h"
#include "FuzzCheck.h"
#include "cipher/Base64InputError.h"
#include "cipher/Base64Kernels.h"
#include "cipher/Base64StreamDecoder.h"
#include "cipher/Base64Tables.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kestravon::Base64StreamDecoder;

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kPieces = 16;  // cut as the lengths say; the rest goes in one piece

std::size_t pieceLength(std::uint8_t value) { return value < 200 ? value : 100 * std::size_t{value - 200u}; }

// Calls the decoder once, in a buffer of exactly the room it may use, so that the sanitizer sees any
// write beyond it.
template <typename Call>
void appendCall(Bytes& decoded, std::size_t room, Call call) {
    Bytes out(room);
    const std::size_t written = call(out.data());
    KESTRAVON_FUZZ_CHECK(written <= room - kestravon::kBase64KernelSlack);
    decoded.insert(decoded.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written));
}

template <typename Text>
void checkPieces(const Text& text, const std::array<std::size_t, 4>& lengths, const kestravon::Base64Kernels& kernels) {
    Base64StreamDecoder decoder(kestravon::standardBase64Values(), kernels);
    Bytes decoded;
    std::size_t at = 0;
    for (std::size_t n = 0; at < text.size(); ++n) {
        const std::size_t wanted = n < kPieces ? lengths[n % lengths.size()] : text.size();
        const std::size_t length = std::min(wanted, text.size() - at);
        const auto piece = std::span(text.data() + at, length);
        appendCall(decoded, Base64StreamDecoder::maxBytesFor(length),
                   [&](std::uint8_t* out) { return decoder.decode(piece, out); });
        at += length;
    }
    const std::vector<unsigned> kept = kestravon::fuzz::keptValues(text);
    try {
        appendCall(decoded, Base64StreamDecoder::maxBytesFor(0),
                   [&](std::uint8_t* out) { return decoder.finish(out); });
        KESTRAVON_FUZZ_CHECK(!kept.empty());
        KESTRAVON_FUZZ_CHECK(decoded == kestravon::fuzz::referenceDecode(kept));
    } catch (const kestravon::Base64InputError&) {
        KESTRAVON_FUZZ_CHECK(kept.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<const kestravon::Base64Kernels*> kernels = kestravon::availableBase64Kernels();
    if (size < kHeaderSize) return 0;
    const kestravon::Base64Kernels& chosen = *kernels[(data[0] >> 1) % kernels.size()];
    std::array<std::size_t, 4> lengths{};
    for (std::size_t i = 0; i < lengths.size(); ++i) lengths[i] = std::max<std::size_t>(1, pieceLength(data[1 + i]));

    const std::span<const std::uint8_t> rest(data + kHeaderSize, size - kHeaderSize);
    if (data[0] & 1) {
        checkPieces(rest, lengths, chosen);
    } else {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < rest.size(); i += 2) units += static_cast<char16_t>(rest[i] | rest[i + 1] << 8);
        checkPieces(units, lengths, chosen);
    }
    return 0;
}
