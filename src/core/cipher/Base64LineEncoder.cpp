/*
 * Turns bytes into Base64 text with line breaks, carrying the bytes of an unfinished group and the
 * current column from call to call. encode first completes the waiting group, then fills the
 * current line, hands whole further lines to the line kernel and sends the rest through
 * writeGroups; finish pads what still waits, so it comes after the last encode. Text is written in
 * fours and 76 is a multiple of four, so a line break falls only between groups.
 */
#include "cipher/Base64LineEncoder.h"

#include <algorithm>
#include <type_traits>

namespace kestravon {
namespace {

constexpr std::size_t kGroupsPerLine = kBase64LineLength / 4;

// Whole lines have a fixed length, which lets the compiler copy them in wide steps.
template <typename Character>
void copyCharacters(const std::uint8_t* from, std::size_t count, Character* to) {
    if (count == kBase64LineLength) {
        std::copy_n(from, kBase64LineLength, to);
    } else {
        std::copy_n(from, count, to);
    }
}

}  // namespace

Base64LineEncoder::Base64LineEncoder(const Base64AlphabetTable& alphabet, const Base64Kernels& kernels)
    : alphabet_(alphabet), kernels_(kernels) {}

// The new bytes and two waiting ones make at most byteCount / 3 + 1 groups, so the + 2 leaves one
// to spare; the second term covers the breaks, including one before the first group. For 0 bytes
// this gives 4 * 2 + 2 * 1 = 10, while finish writes at most 6: a break and one group.
std::size_t Base64LineEncoder::maxTextFor(std::size_t byteCount) {
    const std::size_t groups = byteCount / 3 + 2;
    return 4 * groups + 2 * (groups / kGroupsPerLine + 1);
}

// Breaks stand between lines, hence lines - 1: 57 bytes give 76 characters and no break, 58 give
// 80 characters on two lines and so 82. The early return keeps lines - 1 from wrapping round for
// an empty input.
std::uint64_t Base64LineEncoder::textLength(std::uint64_t byteCount) {
    const std::uint64_t characters = 4 * ((byteCount + 2) / 3);
    if (characters == 0) return 0;
    const std::uint64_t lines = (characters + kBase64LineLength - 1) / kBase64LineLength;
    return characters + 2 * (lines - 1);
}

template <typename Character>
Character* Base64LineEncoder::writeCharacters(const std::uint8_t* characters, std::size_t count, Character* text) {
    while (count > 0) {
        if (column_ == kBase64LineLength) {
            *text++ = static_cast<Character>(kCarriageReturn);
            *text++ = static_cast<Character>(kLineFeed);
            column_ = 0;
        }
        const std::size_t onThisLine = std::min(count, kBase64LineLength - column_);
        copyCharacters(characters, onThisLine, text);
        characters += onThisLine;
        text += onThisLine;
        column_ += onThisLine;
        count -= onThisLine;
    }
    return text;
}

template <typename Character>
Character* Base64LineEncoder::writeGroups(const std::uint8_t* bytes, std::size_t groupCount, Character* text) {
    while (groupCount > 0) {
        const std::size_t groups = std::min(groupCount, kGroupsPerRun);
        kernels_.encodeGroups(bytes, groups, run_.data(), alphabet_);
        text = writeCharacters(run_.data(), 4 * groups, text);
        bytes += 3 * groups;
        groupCount -= groups;
    }
    return text;
}

template <typename Character>
std::size_t Base64LineEncoder::encode(std::span<const std::uint8_t> bytes, Character* text) {
    Character* out = text;
    if (waitingCount_ > 0) {
        const std::size_t taken = std::min(bytes.size(), 3 - waitingCount_);
        std::copy_n(bytes.begin(), taken, waiting_.begin() + static_cast<std::ptrdiff_t>(waitingCount_));
        waitingCount_ += taken;
        bytes = bytes.subspan(taken);
        // Still no full group: the bytes stay in waiting_ and nothing has been written.
        if (waitingCount_ < 3) return 0;
        out = writeGroups(waiting_.data(), 1, out);
        waitingCount_ = 0;
    }
    std::size_t groups = bytes.size() / 3;
    const std::uint8_t* next = bytes.data();
    // Up to the end of the current line, or the whole first line of the text.
    if (column_ < kBase64LineLength) {
        const std::size_t toLineEnd = std::min(groups, (kBase64LineLength - column_) / 4);
        out = writeGroups(next, toLineEnd, out);
        next += 3 * toLineEnd;
        groups -= toLineEnd;
    }
    // Whole lines that continue the text, straight into it.
    const std::size_t lines = groups / kGroupsPerLine;
    // If groups remain here, the step above has filled the line to column 76, as the line kernels
    // need, since they put CR LF before each line. They end on a full line too, so column_ stays
    // right without an update.
    if (lines > 0) {
        if constexpr (std::is_same_v<Character, char16_t>) {
            kernels_.encodeLinesWide(next, lines, out, alphabet_);
        } else {
            kernels_.encodeLines(next, lines, out, alphabet_);
        }
        out += lines * (kBase64LineLength + 2);
        next += lines * kBase64BytesPerLine;
        groups -= lines * kGroupsPerLine;
    }
    out = writeGroups(next, groups, out);
    next += 3 * groups;
    // At most two bytes are left, so 3 - waitingCount_ is at least 1 in the next call.
    waitingCount_ = static_cast<std::size_t>(bytes.data() + bytes.size() - next);
    std::copy(next, bytes.data() + bytes.size(), waiting_.begin());
    return static_cast<std::size_t>(out - text);
}

template <typename Character>
std::size_t Base64LineEncoder::finish(Character* text) {
    if (waitingCount_ == 0) return 0;
    const unsigned b0 = waiting_[0];
    // A missing second byte counts as zero bits: 0x4D alone gives the indices 19 and 16, then two
    // padding characters.
    const unsigned b1 = waitingCount_ == 2 ? waiting_[1] : 0;
    const std::uint8_t last[4] = {
        alphabet_[b0 >> 2], alphabet_[((b0 & 3) << 4) | (b1 >> 4)],
        waitingCount_ == 2 ? alphabet_[(b1 & 15) << 2] : static_cast<std::uint8_t>(kBase64Padding),
        static_cast<std::uint8_t>(kBase64Padding)};
    waitingCount_ = 0;
    return static_cast<std::size_t>(writeCharacters(last, 4, text) - text);
}

// The templates are defined here and not in the header, so other sources can link only to these
// character types.
template std::size_t Base64LineEncoder::encode(std::span<const std::uint8_t>, std::uint8_t*);
template std::size_t Base64LineEncoder::encode(std::span<const std::uint8_t>, char16_t*);
template std::size_t Base64LineEncoder::finish(std::uint8_t*);
template std::size_t Base64LineEncoder::finish(char16_t*);

}  // namespace kestravon
