// EncodeArray64 (with its line breaks) and DecodeArray64 against OpenSSL's EVP_EncodeBlock and
// EVP_DecodeBlock, which write and read one unbroken line, on the same bytes.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "OpenSSLPeer.h"
#include "SideBySide.h"
#include "cipher/Base64LineEncoder.h"
#include "cipher/clsRC4.h"
#include "platform/LargePages.h"

namespace kestravon::bench {
namespace {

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

void DecodeArray64_vs_EVP_DecodeBlock(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = randomBytes(static_cast<std::size_t>(state.range(0)));
    clsRC4 codec;
    const std::u16string text = codec.EncodeArray64(bytes);
    std::vector<std::uint8_t> peerText(4 * (bytes.size() + 2) / 3 + 1);
    peerText.resize(openSSLEncodeBlock(bytes, peerText.data()));
    std::vector<std::uint8_t> peerBytes(peerText.size() / 4 * 3);
    if (codec.DecodeArray64(text) != bytes) throw std::runtime_error("DecodeArray64 does not give the bytes back");

    std::vector<std::uint8_t> decoded;
    runSideBySide(
        state, bytes.size(),
        [&] {
            decoded = codec.DecodeArray64(text);
            benchmark::DoNotOptimize(decoded.data());
        },
        [&] { benchmark::DoNotOptimize(openSSLDecodeBlock(peerText, peerBytes.data())); });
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

BENCHMARK(EncodeArray64_vs_EVP_EncodeBlock)->Arg(1 << 20)->Arg(64 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeArray64_vs_EVP_DecodeBlock)->Arg(1 << 20)->Arg(64 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ResultWritingAlone_vs_EVP_EncodeBlock)->Arg(64 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestravon::bench
