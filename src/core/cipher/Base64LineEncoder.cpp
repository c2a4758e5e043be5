#include "cipher/Base64LineEncoder.h"

#include <algorithm>

namespace kestravon {
namespace {

constexpr std::size_t kGroupsPerLine = kBase64LineLength / 4;

}  // namespace

Base64LineEncoder::Base64LineEncoder(const Base64AlphabetTable& alphabet, const Base64Kernels& kernels)
    : alphabet_(alphabet), kernels_(kernels) {}

std::size_t Base64LineEncoder::maxTextFor(std::size_t byteCount) {
    const std::size_t groups = byteCount / 3 + 2;
    return 4 * groups + 2 * (groups / kGroupsPerLine + 1);
}

std::uint64_t Base64LineEncoder::textLength(std::uint64_t byteCount) {
    const std::uint64_t characters = 4 * ((byteCount + 2) / 3);
    if (characters == 0) return 0;
    const std::uint64_t lines = (characters + kBase64LineLength - 1) / kBase64LineLength;
    return characters + 2 * (lines - 1);
}

std::uint8_t* Base64LineEncoder::startCharacters(std::uint8_t* text) {
    if (column_ == kBase64LineLength) {
        *text++ = static_cast<std::uint8_t>(kCarriageReturn);
        *text++ = static_cast<std::uint8_t>(kLineFeed);
        column_ = 0;
    }
    return text;
}

std::uint8_t* Base64LineEncoder::writeGroups(const std::uint8_t* bytes, std::size_t groupCount, std::uint8_t* text) {
    while (groupCount > 0) {
        text = startCharacters(text);
        const std::size_t onThisLine = std::min(groupCount, (kBase64LineLength - column_) / 4);
        kernels_.encodeGroups(bytes, onThisLine, text, alphabet_);
        bytes += 3 * onThisLine;
        text += 4 * onThisLine;
        column_ += 4 * onThisLine;
        groupCount -= onThisLine;
    }
    return text;
}

std::size_t Base64LineEncoder::encode(std::span<const std::uint8_t> bytes, std::uint8_t* text) {
    std::uint8_t* out = text;
    if (waitingCount_ > 0) {
        const std::size_t taken = std::min(bytes.size(), 3 - waitingCount_);
        std::copy_n(bytes.begin(), taken, waiting_.begin() + static_cast<std::ptrdiff_t>(waitingCount_));
        waitingCount_ += taken;
        bytes = bytes.subspan(taken);
        if (waitingCount_ < 3) return 0;
        out = writeGroups(waiting_.data(), 1, out);
        waitingCount_ = 0;
    }
    const std::size_t groups = bytes.size() / 3;
    out = writeGroups(bytes.data(), groups, out);
    waitingCount_ = bytes.size() - 3 * groups;
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(3 * groups), bytes.end(), waiting_.begin());
    return static_cast<std::size_t>(out - text);
}

std::size_t Base64LineEncoder::finish(std::uint8_t* text) {
    if (waitingCount_ == 0) return 0;
    std::uint8_t* out = startCharacters(text);
    const unsigned b0 = waiting_[0];
    const unsigned b1 = waitingCount_ == 2 ? waiting_[1] : 0;
    out[0] = alphabet_[b0 >> 2];
    out[1] = alphabet_[((b0 & 3) << 4) | (b1 >> 4)];
    out[2] = waitingCount_ == 2 ? alphabet_[(b1 & 15) << 2] : static_cast<std::uint8_t>(kBase64Padding);
    out[3] = static_cast<std::uint8_t>(kBase64Padding);
    waitingCount_ = 0;
    column_ += 4;
    return static_cast<std::size_t>(out + 4 - text);
}

}  // namespace kestravon
