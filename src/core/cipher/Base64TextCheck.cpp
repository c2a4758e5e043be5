#include "cipher/Base64TextCheck.h"

#include <array>
#include <string>

#include "cipher/Base64Tables.h"

namespace kestravon {
namespace {

constexpr auto kCarriageReturnByte = static_cast<std::uint8_t>(kCarriageReturn);
constexpr auto kLineFeedByte = static_cast<std::uint8_t>(kLineFeed);

const std::array<bool, 256>& textBytes() {
    static const std::array<bool, 256> bytes = [] {
        std::array<bool, 256> table{};
        for (const std::uint8_t character : standardBase64Alphabet()) table[character] = true;
        table['='] = true;
        return table;
    }();
    return bytes;
}

}  // namespace

NotBase64TextError::NotBase64TextError(std::uint64_t offset, std::uint8_t byte)
    : std::runtime_error("not Base64 text: the byte at offset " + std::to_string(offset)),
      offset_(offset),
      byte_(byte) {}

void Base64TextCheck::check(std::span<const std::uint8_t> piece) {
    const std::array<bool, 256>& text = textBytes();
    for (std::size_t at = 0; at < piece.size(); ++at) {
        const std::uint8_t byte = piece[at];
        if (carriageReturnWaiting_) {
            carriageReturnWaiting_ = false;
            if (byte == kLineFeedByte) continue;
            throw NotBase64TextError(offset_ + at - 1, kCarriageReturnByte);
        }
        if (text[byte]) continue;
        if (byte != kCarriageReturnByte) throw NotBase64TextError(offset_ + at, byte);
        carriageReturnWaiting_ = true;
    }
    offset_ += piece.size();
}

void Base64TextCheck::finish() const {
    if (carriageReturnWaiting_) throw NotBase64TextError(offset_ - 1, kCarriageReturnByte);
}

}  // namespace kestravon
