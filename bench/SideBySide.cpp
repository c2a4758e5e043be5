/*
 * Turns the times summed over a benchmark's iterations into throughput counters, and supplies the
 * input bytes and the folder that benchmarks work with.
 */
#include "SideBySide.h"

#include <cstdlib>
#include <cstring>

namespace kestravon::bench {

void reportSideBySide(benchmark::State& state, const Totals& totals, std::uint64_t bytesPerRun) {
    // Without a measured iteration both times are zero, and the divisions below would mean
    // nothing.
    if (totals.iterations == 0) return;
    const double bytes = static_cast<double>(bytesPerRun) * static_cast<double>(totals.iterations);
    state.counters["MB/s"] = bytes / totals.ourSeconds / 1e6;
    state.counters["peer_MB/s"] = bytes / totals.peerSeconds / 1e6;
    state.counters["ratio"] = totals.peerSeconds / totals.ourSeconds;
}

std::filesystem::path benchFolder() {
    const char* folder = std::getenv("KESTRAVON_BENCH_FOLDER");
    return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::current_path();
}

std::vector<std::uint8_t> randomBytes(std::size_t length, std::uint64_t seed) {
    std::vector<std::uint8_t> bytes(length);
    std::mt19937_64 random(seed);
    std::size_t i = 0;
    // Eight bytes come from each draw, then one from each: 11 bytes take one word and three more
    // draws.
    for (; i + 8 <= length; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    for (; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(random());
    return bytes;
}

}  // namespace kestravon::bench
