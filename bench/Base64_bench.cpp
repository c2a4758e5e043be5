// EncodeArray64 (with its line breaks) and DecodeArray64 against OpenSSL's EVP_EncodeBlock and
// EVP_DecodeBlock, which write and read one unbroken line, on the same bytes.
#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>

#include "OpenSSLPeer.h"
#include "SideBySide.h"
#include "cipher/Base64LineEncoder.h"
#include "cipher/clsRC4.h"
#include "platform/LargePages.h"

namespace kestravon::bench {
namespace {

// Reads the text in pieces, each folded into one value, and writes the result's matching piece with that
// value: every character is read once and every byte written once, in step, as a decoder does. The
// text is fetched ahead of its use as the decoder fetches it.
void readTextWritingResult(std::u16string_view text, std::span<std::uint8_t> result) {
    constexpr std::size_t kUnitsPerCacheLine = 32;
    constexpr std::size_t kReadAhead = 32 * 78;    // the decoder's 32 lines
    constexpr std::size_t kResultPiece = 13 * 57;  // thirteen lines, as the decoder grows its result
    const std::size_t pieces = (result.size() + kResultPiece - 1) / kResultPiece;
    const std::size_t textPiece =
        ((text.size() + pieces - 1) / pieces + kUnitsPerCacheLine) / kUnitsPerCacheLine * kUnitsPerCacheLine;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::u16string_view units = text.substr(std::min(text.size(), piece * textPiece), textPiece);
        char16_t folded = 0;
        std::size_t at = 0;
        for (; at + kUnitsPerCacheLine <= units.size(); at += kUnitsPerCacheLine) {
            __builtin_prefetch(units.data() + at + kReadAhead);
            for (std::size_t k = 0; k < kUnitsPerCacheLine; ++k) folded |= units[at + k];
        }
        for (; at < units.size(); ++at) folded |= units[at];
        const std::span<std::uint8_t> bytes = result.subspan(std::min(result.size(), piece * kResultPiece));
        std::fill_n(bytes.begin(), std::min(kResultPiece, bytes.size()), static_cast<std::uint8_t>(folded));
    }
}

void EncodeArray64_vs_EVP_EncodeBlock(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = randomBytes(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> peerText(4 * (bytes.size() + 2) / 3 + 1);
    clsRC4 codec;
    std::u16string text;
    runSideBySide(
        state, bytes.size(),
        [&] {
            text = codec.EncodeArray64(bytes);
            benchmark::DoNotOptimize(text.data());
        },
        [&] { benchmark::DoNotOptimize(openSSLEncodeBlock(bytes, peerText.data())); });
    if (text.empty()) throw std::runtime_error("EncodeArray64 failed");
}

// The same bytes as our text (with its line breaks) and as OpenSSL's, and room for the peer's result.
struct DecodingInput {
    explicit DecodingInput(std::size_t length) : bytes(randomBytes(length)), text(clsRC4().EncodeArray64(bytes)) {
        peerText.resize(openSSLEncodeBlock(bytes, peerText.data()));
        peerBytes.resize(peerText.size() / 4 * 3);
    }
    void peerDecodes() { benchmark::DoNotOptimize(openSSLDecodeBlock(peerText, peerBytes.data())); }

    std::vector<std::uint8_t> bytes;
    std::u16string text;
    std::vector<std::uint8_t> peerText = std::vector<std::uint8_t>(4 * (bytes.size() + 2) / 3 + 1);
    std::vector<std::uint8_t> peerBytes;
};

void DecodeArray64_vs_EVP_DecodeBlock(benchmark::State& state) {
    DecodingInput input(static_cast<std::size_t>(state.range(0)));
    clsRC4 codec;
    if (codec.DecodeArray64(input.text) != input.bytes) {
        throw std::runtime_error("DecodeArray64 does not give the bytes back");
    }

    std::vector<std::uint8_t> decoded;
    runSideBySide(
        state, input.bytes.size(),
        [&] {
            decoded = codec.DecodeArray64(input.text);
            benchmark::DoNotOptimize(decoded.data());
        },
        [&] { input.peerDecodes(); });
}

// Not an encoder: the least that any EncodeArray64 must do, which is to obtain memory for its
// result as EncodeArray64 does and write every 16-bit character of it once. Its ratio is the best
// that an encoder could reach against EVP_EncodeBlock in the same conditions.
void ResultWritingAlone_vs_EVP_EncodeBlock(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = randomBytes(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> peerText(4 * (bytes.size() + 2) / 3 + 1);
    const auto length = static_cast<std::size_t>(Base64LineEncoder::textLength(bytes.size()));
    runSideBySide(
        state, bytes.size(),
        [&] {
            const std::unique_ptr<char16_t[]> text(new char16_t[length]);
            preferLargePages(text.get(), length * sizeof(char16_t));
            std::fill_n(text.get(), length, u'A');
            benchmark::DoNotOptimize(text.get());
        },
        [&] { benchmark::DoNotOptimize(openSSLEncodeBlock(bytes, peerText.data())); });
}

// Not a decoder: the least that any DecodeArray64 must do, which is to read every 16-bit character of
// the text once, and to obtain memory for its result as DecodeArray64 does and write every byte of it
// once. Its ratio is the best that a decoder could reach against EVP_DecodeBlock in the same conditions.
void ResultWritingAfterReading_vs_EVP_DecodeBlock(benchmark::State& state) {
    DecodingInput input(static_cast<std::size_t>(state.range(0)));
    const std::size_t length = input.bytes.size();
    runSideBySide(
        state, length,
        [&] {
            const std::unique_ptr<std::uint8_t[]> result(new std::uint8_t[length]);
            preferLargePages(result.get(), length);
            readTextWritingResult(input.text, std::span(result.get(), length));
            benchmark::DoNotOptimize(result.get());
        },
        [&] { input.peerDecodes(); });
}

BENCHMARK(EncodeArray64_vs_EVP_EncodeBlock)
    ->Arg(1 << 20)
    ->Arg(64 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeArray64_vs_EVP_DecodeBlock)
    ->Arg(1 << 20)
    ->Arg(64 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ResultWritingAlone_vs_EVP_EncodeBlock)->Arg(64 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ResultWritingAfterReading_vs_EVP_DecodeBlock)->Arg(64 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestravon::bench
