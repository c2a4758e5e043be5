#pragma once
// Runs our code and the peer's in turn within every iteration, so that both see the same machine
// at the same moment, and reports both throughputs and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace kestravon::bench {

template <typename Work>
double secondsFor(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Totals {
    double ourSeconds = 0;
    double peerSeconds = 0;
    std::uint64_t iterations = 0;
};

// Sets the counters: MB/s of ours and of the peer, and ratio = our throughput / the peer's.
void reportSideBySide(benchmark::State& state, const Totals& totals, std::uint64_t bytesPerRun);

// Each side runs once untimed before its timed run, so that both are measured with the caches
// holding their own data rather than the other side's.
template <typename Ours, typename Peer>
void runSideBySide(benchmark::State& state, std::uint64_t bytesPerRun, Ours&& ours, Peer&& peer) {
    Totals totals;
    for (auto _ : state) {
        ours();
        const double ourSeconds = secondsFor(ours);
        peer();
        totals.ourSeconds += ourSeconds;
        totals.peerSeconds += secondsFor(peer);
        ++totals.iterations;
        state.SetIterationTime(ourSeconds);
    }
    reportSideBySide(state, totals, bytesPerRun);
}

// Where benchmarks keep their files: the folder named by KESTRAVON_BENCH_FOLDER, else the current folder.
std::filesystem::path benchFolder();

std::vector<std::uint8_t> randomBytes(std::size_t length, std::uint64_t seed = 6);

}  // namespace kestravon::bench
