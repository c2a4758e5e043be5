#pragma once
// The inner loops of the Base64 codec in interchangeable forms: a portable one and, where the
// processor offers it, a vector one chosen at run time. All forms give identical results.
//
// The vector forms compute the standard alphabet themselves; the tables they are given are the
// standard ones, which the portable form and the vector forms' fallbacks read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cipher/Base64Tables.h"

namespace kestravon {

// How much a kernel may write beyond the end of what it produces; output buffers leave this room.
inline constexpr std::size_t kBase64KernelSlack = 32;

inline constexpr std::size_t kBase64BytesPerLine = kBase64LineLength / 4 * 3;
// A line followed by its CR LF.
inline constexpr std::size_t kBase64CharactersPerBrokenLine = kBase64LineLength + 2;

struct KeptCharacters {
    std::size_t consumed;  // input characters dealt with
    std::size_t kept;      // characters written
};

struct Base64Kernels {
    const char* name;

    // Encodes groupCount groups of three bytes into four characters each; no line breaks.
    void (*encodeGroups)(const std::uint8_t* bytes, std::size_t groupCount, std::uint8_t* text,
                         const Base64AlphabetTable& alphabet);

    // Encodes lineCount whole lines of 57 bytes, writing each as CR LF followed by its 76 characters,
    // as lines that continue a text do.
    void (*encodeLines)(const std::uint8_t* bytes, std::size_t lineCount, std::uint8_t* text,
                        const Base64AlphabetTable& alphabet);
    void (*encodeLinesWide)(const std::uint8_t* bytes, std::size_t lineCount, char16_t* text,
                            const Base64AlphabetTable& alphabet);

    // Decodes groupCount groups of four characters into three bytes each, every character taking
    // its value from the table. Writes up to kBase64KernelSlack bytes beyond its output.
    void (*decodeGroups)(const std::uint8_t* text, std::size_t groupCount, std::uint8_t* bytes,
                         const Base64ValueTable& values);

    // Copies the characters that count as Base64 text: every one except "=" and the CR of a CR LF
    // pair with its LF. 16-bit units keep their low 8 bits. A CR that is the last character is left
    // unconsumed, since its LF may come with the next piece; everything else is consumed. Writes up
    // to kBase64KernelSlack characters beyond what it keeps.
    KeptCharacters (*keepUnits)(const char16_t* units, std::size_t count, std::uint8_t* kept);
    KeptCharacters (*keepBytes)(const std::uint8_t* bytes, std::size_t count, std::uint8_t* kept);

    // A shortcut for text as this codec writes it: decodes the lines at the start of the text that
    // are 76 characters of the standard alphabet followed by CR LF, and returns how many. A form
    // may decode none; the ones left go through keeping and decodeGroups with the same result.
    // Writes up to kBase64KernelSlack bytes beyond its output.
    std::size_t (*decodeLinesOfUnits)(const char16_t* units, std::size_t count, std::uint8_t* bytes);
    std::size_t (*decodeLinesOfBytes)(const std::uint8_t* text, std::size_t count, std::uint8_t* bytes);
};

const Base64Kernels& portableBase64Kernels();
// The fastest form that this processor runs.
const Base64Kernels& bestBase64Kernels();
// Every form that this processor runs, the portable one first.
std::vector<const Base64Kernels*> availableBase64Kernels();

}  // namespace kestravon
