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
    explicit Base64LineEncoder(const Base64AlphabetTable& alphabet, const Base64Kernels& kernels = bestBase64Kernels());

    // Writes the text of the bytes that complete groups of three; up to two bytes wait for the next
    // call. Returns the number of characters written; text needs room for maxTextFor(bytes.size()).
    // Characters are std::uint8_t or char16_t.
    template <typename Character>
    std::size_t encode(std::span<const std::uint8_t> bytes, Character* text);
    // Writes the last group, padded with "=", if bytes are waiting; text needs room for maxTextFor(0).
    template <typename Character>
    std::size_t finish(Character* text);

    static std::size_t maxTextFor(std::size_t byteCount);
    // The length of the whole text for an input of byteCount bytes.
    static std::uint64_t textLength(std::uint64_t byteCount);

private:
    // Groups are encoded into the scratch run first and then copied out line by line.
    static constexpr std::size_t kGroupsPerRun = kBase64LineLength / 4 * 64;

    template <typename Character>
    Character* writeGroups(const std::uint8_t* bytes, std::size_t groupCount, Character* text);
    template <typename Character>
    Character* writeCharacters(const std::uint8_t* characters, std::size_t count, Character* text);

    const Base64AlphabetTable& alphabet_;
    const Base64Kernels& kernels_;
    std::array<std::uint8_t, 3> waiting_{};
    std::size_t waitingCount_ = 0;
    std::size_t column_ = 0;  // characters on the current line
    std::array<std::uint8_t, 4 * kGroupsPerRun> run_;
};

}  // namespace kestravon
