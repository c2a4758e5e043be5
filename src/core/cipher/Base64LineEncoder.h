#pragma once
// Base64 encoding in pieces: the text of several calls, put together, is exactly the text of the
// whole input at once. Lines of 76 characters are joined by CR LF; a line break is written only
// when a further character follows it, so the text never ends with one.
#include <array>
#include <cstdint>
#include <span>

#include "cipher/Base64Kernels.h"

namespace kestravon {

class Base64LineEncoder {
public:
    explicit Base64LineEncoder(const Base64AlphabetTable& alphabet,
                               const Base64Kernels& kernels = bestBase64Kernels());

    // Writes the text of the bytes that complete groups of three; up to two bytes wait for the next
    // call. Returns the number of characters written; text needs room for maxTextFor(bytes.size()).
    std::size_t encode(std::span<const std::uint8_t> bytes, std::uint8_t* text);
    // Writes the last group, padded with "=", if bytes are waiting; text needs room for maxTextFor(0).
    std::size_t finish(std::uint8_t* text);

    static std::size_t maxTextFor(std::size_t byteCount);
    // The length of the whole text for an input of byteCount bytes.
    static std::uint64_t textLength(std::uint64_t byteCount);

private:
    std::uint8_t* writeGroups(const std::uint8_t* bytes, std::size_t groupCount, std::uint8_t* text);
    std::uint8_t* startCharacters(std::uint8_t* text);

    const Base64AlphabetTable& alphabet_;
    const Base64Kernels& kernels_;
    std::array<std::uint8_t, 3> waiting_{};
    std::size_t waitingCount_ = 0;
    std::size_t column_ = 0;  // characters on the current line
};

}  // namespace kestravon
