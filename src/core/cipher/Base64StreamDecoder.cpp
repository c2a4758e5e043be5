#include "cipher/Base64StreamDecoder.h"

#include <algorithm>
#include <cstring>

#include "cipher/Base64InputError.h"

namespace kestravon {
namespace {

KeptCharacters keep(const Base64Kernels& kernels, const char16_t* units, std::size_t count, std::uint8_t* kept) {
    return kernels.keepUnits(units, count, kept);
}

KeptCharacters keep(const Base64Kernels& kernels, const std::uint8_t* bytes, std::size_t count, std::uint8_t* kept) {
    return kernels.keepBytes(bytes, count, kept);
}

std::size_t decodeLines(const Base64Kernels& kernels, const char16_t* units, std::size_t count, std::uint8_t* bytes) {
    return kernels.decodeLinesOfUnits(units, count, bytes);
}

std::size_t decodeLines(const Base64Kernels& kernels, const std::uint8_t* text, std::size_t count,
                        std::uint8_t* bytes) {
    return kernels.decodeLinesOfBytes(text, count, bytes);
}

// How far the general path goes before trying whole lines again: just past the next line break if
// one is near, so that the text's own lines line up again, else as far as it can.
template <typename Character>
std::size_t partUpToNextLineBreak(std::span<const Character> characters, std::size_t from, std::size_t room) {
    // The search stops a little beyond one broken line, so text without breaks is not scanned to
    // its end for each part.
    const std::size_t end = std::min(characters.size(), from + std::min(room, kBase64CharactersPerBrokenLine + 2));
    for (std::size_t i = from; i + 1 < end; ++i) {
        if (characters[i] == kCarriageReturn && characters[i + 1] == kLineFeed) return i + 2 - from;
    }
    return std::min(characters.size() - from, room);
}

}  // namespace

Base64StreamDecoder::Base64StreamDecoder(const Base64ValueTable& values, const Base64Kernels& kernels)
    : values_(values), kernels_(kernels) {}

// With 3 characters kept and a CR waiting, a piece of 4 can make 8 characters, which is 2 groups,
// just as (4 + 4) / 4 gives.
std::size_t Base64StreamDecoder::maxBytesFor(std::size_t characterCount) {
    // Up to three characters left from earlier pieces and a waiting CR join this piece's.
    return 3 * ((characterCount + 4) / 4) + kBase64KernelSlack;
}

std::size_t Base64StreamDecoder::decode(std::span<const char16_t> units, std::uint8_t* bytes) {
    return decodePiece(units, bytes);
}

std::size_t Base64StreamDecoder::decode(std::span<const std::uint8_t> ansiBytes, std::uint8_t* bytes) {
    return decodePiece(ansiBytes, bytes);
}

template <typename Character>
std::size_t Base64StreamDecoder::decodePiece(std::span<const Character> characters, std::uint8_t* bytes) {
    const std::size_t count = characters.size();
    std::size_t i = 0;
    if (carriageReturnWaiting_ && count > 0) {
        carriageReturnWaiting_ = false;
        if (characters[0] == kLineFeed) {
            i = 1;
        } else {
            // No LF followed, so the CR counts as a character. kept_ may now hold four, which the
            // loop decodes, as i is still 0 and below count.
            keepCarriageReturn();
        }
    }

    std::uint8_t* out = bytes;
    while (i < count) {
        // Whole standard lines need no keeping, when no characters of an unfinished group wait.
        if (keptCount_ == 0) {
            const std::size_t lines = decodeLines(kernels_, characters.data() + i, count - i, out);
            i += lines * kBase64CharactersPerBrokenLine;
            out += lines * kBase64BytesPerLine;
            // These characters never pass through kept_, but finish must know that the text was
            // not empty.
            keptTotal_ += lines * kBase64LineLength;
            if (i == count) break;
        }
        const std::size_t part = partUpToNextLineBreak(characters, i, kKeptCapacity - keptCount_);
        const KeptCharacters result = keep(kernels_, characters.data() + i, part, kept_.data() + keptCount_);
        keptCount_ += result.kept;
        keptTotal_ += result.kept;
        i += result.consumed;
        if (result.consumed < part) {  // the part ends in a CR: what follows decides
            if (i + 1 == count) {
                carriageReturnWaiting_ = true;
                i += 1;
            } else if (characters[i + 1] == kLineFeed) {
                // The LF lies just past the part, whose end fell between the two; skipping both
                // keeps the pair out of kept_.
                i += 2;
            } else {
                // A CR without LF is kept like other characters. Stepping over it also moves the
                // loop on when keep consumed nothing.
                keepCarriageReturn();
                i += 1;
            }
        }
        out += decodeFullGroups(out);
    }
    return static_cast<std::size_t>(out - bytes);
}

void Base64StreamDecoder::keepCarriageReturn() {
    kept_[keptCount_++] = static_cast<std::uint8_t>(kCarriageReturn);
    ++keptTotal_;
}

std::size_t Base64StreamDecoder::decodeFullGroups(std::uint8_t* bytes) {
    const std::size_t groups = keptCount_ / 4;
    kernels_.decodeGroups(kept_.data(), groups, bytes, values_);
    keptCount_ -= 4 * groups;
    // The zero to three characters left move to the front, where the next part is appended.
    // Without a full group, source and destination are the same place, which memmove allows and
    // memcpy does not.
    std::memmove(kept_.data(), kept_.data() + 4 * groups, keptCount_);
    return 3 * groups;
}

std::size_t Base64StreamDecoder::finish(std::uint8_t* bytes) {
    // No LF can follow any more, so the CR counts as a character; it may complete a group, which
    // decodeFullGroups below then writes.
    if (carriageReturnWaiting_) {
        carriageReturnWaiting_ = false;
        keepCarriageReturn();
    }
    // Text of nothing but padding and line breaks, such as "=" CR LF, ends here as well as an
    // empty one.
    if (keptTotal_ == 0) throw Base64InputError();
    std::uint8_t* out = bytes + decodeFullGroups(bytes);
    // Two characters hold 12 bits, enough for one byte: the values 19 and 16 give 76 | 1 = 77.
    // Three hold 18 bits, enough for two bytes, and the spare low bits are dropped.
    if (keptCount_ >= 2) {
        const unsigned c0 = values_[kept_[0]];
        const unsigned c1 = values_[kept_[1]];
        *out++ = static_cast<std::uint8_t>((c0 << 2) | (c1 >> 4));
        if (keptCount_ == 3) {
            const unsigned c2 = values_[kept_[2]];
            *out++ = static_cast<std::uint8_t>(((c1 & 15) << 4) | (c2 >> 2));
        }
    }
    keptCount_ = 0;
    return static_cast<std::size_t>(out - bytes);
}

}  // namespace kestravon
