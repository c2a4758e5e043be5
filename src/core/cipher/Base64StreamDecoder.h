#pragma once
// Base64 decoding in pieces: the bytes of several calls, put together, are exactly the bytes of the
// whole text at once. Every CR LF pair and every "=" is taken out wherever it stands, also where a
// piece ends between the CR and the LF; every other character counts, with the value the table
// gives it. Full groups of four give three bytes; a last group of two or three characters gives one
// or two bytes, and a single last character is ignored.
#include <array>
#include <cstdint>
#include <span>

#include "cipher/Base64Kernels.h"

namespace kestravon {

class Base64StreamDecoder {
public:
    // values maps each 8-bit character (the low 8 bits of a 16-bit unit, or an ANSI byte) to its value.
    explicit Base64StreamDecoder(const Base64ValueTable& values, const Base64Kernels& kernels = bestBase64Kernels());

    // Return the number of bytes written; bytes needs room for maxBytesFor(the piece's length).
    std::size_t decode(std::span<const char16_t> units, std::uint8_t* bytes);
    std::size_t decode(std::span<const std::uint8_t> ansiBytes, std::uint8_t* bytes);
    // Writes the bytes of the last, short group. Throws Base64InputError when the whole text held no
    // character to decode; bytes needs room for maxBytesFor(0).
    std::size_t finish(std::uint8_t* bytes);

    static std::size_t maxBytesFor(std::size_t characterCount);

private:
    template <typename Character>
    std::size_t decodePiece(std::span<const Character> characters, std::uint8_t* bytes);
    void keepCarriageReturn();
    std::size_t decodeFullGroups(std::uint8_t* bytes);

    static constexpr std::size_t kKeptCapacity = 4096;

    const Base64ValueTable& values_;
    const Base64Kernels& kernels_;
    bool carriageReturnWaiting_ = false;  // the last character so far was a CR; its LF may follow
    std::uint64_t keptTotal_ = 0;
    std::size_t keptCount_ = 0;
    std::array<std::uint8_t, kKeptCapacity + 3 + kBase64KernelSlack> kept_;
};

}  // namespace kestravon
