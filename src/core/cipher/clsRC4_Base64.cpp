// The Base64 members of clsRC4.
#include "cipher/Base64LineEncoder.h"
#include "cipher/Base64StreamDecoder.h"
#include "cipher/clsRC4.h"
#include "platform/LargePages.h"
#include "platform/cp1251.h"

namespace kestravon {
namespace {

// Long texts are decoded in pieces of whole lines of text as EncodeArray64 writes it. The result
// grows by each piece's room, which is cleared first; pieces this small are cleared with vector
// stores rather than the string instructions that larger clears use, which measured slower here.
constexpr std::size_t kUnitsPerPiece = 78 * 13;

// Grows the container by what write puts into room new places at its end. Results grow piece by
// piece, so that clearing each piece before it is written stays in the cache and the result's
// memory is written only once.
template <typename Container, typename Write>
void appendWritten(Container& container, std::size_t room, Write write) {
    const std::size_t start = container.size();
    container.resize(start + room);
    container.resize(start + write(container.data() + start));
}

// A text of up to room characters that write puts in place and whose length it returns. The characters
// are written once, without clearing the room first; for a long text clearing costs as much as encoding.
template <typename Write>
std::u16string writtenText(std::size_t room, Write write) {
    std::u16string text;
    text.resize_and_overwrite(room, [&](char16_t* out, std::size_t) { return write(out); });
    return text;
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
        const std::size_t room = Base64LineEncoder::maxTextFor(bytInput.size()) + Base64LineEncoder::maxTextFor(0);
        return writtenText(room, [&](char16_t* out) {
            preferLargePages(out, room * sizeof(char16_t));
            const std::size_t written = encoder.encode(bytInput, out);
            return written + encoder.finish(out + written);
        });
    } catch (...) {
        return {};
    }
}

void clsRC4::InitBase64Tables() {
    const Base64AlphabetTable& alphabet = standardBase64Alphabet();
    for (std::size_t value = 0; value < 64; ++value) {
        Base64Alphabet[value] = alphabet[value];
        Base64Reverse[Base64Alphabet[value]] = static_cast<std::uint8_t>(value);
    }
}

void clsRC4::useBase64Tables() {
    if (Base64Reverse['/'] != 63) InitBase64Tables();
}

}  // namespace kestravon
