// The Base64 members of clsRC4.
#include <algorithm>

#include "cipher/Base64LineEncoder.h"
#include "cipher/Base64StreamDecoder.h"
#include "cipher/clsRC4.h"
#include "platform/LargePages.h"
#include "platform/cp1251.h"

namespace kestravon {
namespace {

// Long inputs go through the codec in pieces that stay in the processor's cache.
constexpr std::size_t kBytesPerPiece = 57 * 64;
constexpr std::size_t kUnitsPerPiece = 78 * 52;  // whole lines of text as EncodeArray64 writes it

// Grows the container by what write puts into room new places at its end. Results grow piece by
// piece, so that clearing each piece before it is written stays in the cache and the result's
// memory is written only once.
template <typename Container, typename Write>
void appendWritten(Container& container, std::size_t room, Write write) {
    const std::size_t start = container.size();
    container.resize(start + room);
    container.resize(start + write(container.data() + start));
}

}  // namespace

std::u16string clsRC4::Decode64(const std::u16string& sInput) {
    if (sInput.empty()) return {};
    const std::vector<std::uint8_t> bytes = DecodeArray64(sInput);
    return cp1251::toText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> clsRC4::DecodeArray64(std::u16string_view sInput) {
    useBase64Tables();
    Base64StreamDecoder decoder(Base64Reverse);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(Base64StreamDecoder::maxBytesFor(sInput.size()) + Base64StreamDecoder::maxBytesFor(kUnitsPerPiece));
    preferLargePages(bytes.data(), bytes.capacity());
    for (std::size_t offset = 0; offset < sInput.size(); offset += kUnitsPerPiece) {
        const std::u16string_view piece = sInput.substr(offset, kUnitsPerPiece);
        appendWritten(bytes, Base64StreamDecoder::maxBytesFor(piece.size()),
                      [&](std::uint8_t* out) { return decoder.decode(std::span(piece.data(), piece.size()), out); });
    }
    appendWritten(bytes, Base64StreamDecoder::maxBytesFor(0), [&](std::uint8_t* out) { return decoder.finish(out); });
    return bytes;
}

std::u16string clsRC4::Encode64(const std::u16string& sInput) {
    if (sInput.empty()) return {};
    const std::string bytes = cp1251::toBytes(sInput);
    return EncodeArray64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::u16string clsRC4::EncodeArray64(std::span<const std::uint8_t> bytInput) noexcept {
    try {
        useBase64Tables();
        Base64LineEncoder encoder(Base64Alphabet);
        std::u16string text;
        text.reserve(static_cast<std::size_t>(Base64LineEncoder::textLength(bytInput.size())) +
                     Base64LineEncoder::maxTextFor(kBytesPerPiece));
        preferLargePages(text.data(), text.capacity() * sizeof(char16_t));
        for (std::size_t offset = 0; offset < bytInput.size(); offset += kBytesPerPiece) {
            const auto piece = bytInput.subspan(offset, std::min(kBytesPerPiece, bytInput.size() - offset));
            appendWritten(text, Base64LineEncoder::maxTextFor(piece.size()),
                          [&](char16_t* out) { return encoder.encode(piece, out); });
        }
        appendWritten(text, Base64LineEncoder::maxTextFor(0), [&](char16_t* out) { return encoder.finish(out); });
        return text;
    } catch (...) {
        return {};
    }
}

void clsRC4::InitBase64Tables() {
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t value = 0; value < 64; ++value) {
        Base64Alphabet[value] = static_cast<std::uint8_t>(kAlphabet[value]);
        Base64Reverse[Base64Alphabet[value]] = static_cast<std::uint8_t>(value);
    }
}

void clsRC4::useBase64Tables() {
    if (Base64Reverse['/'] != 63) InitBase64Tables();
}

}  // namespace kestravon
