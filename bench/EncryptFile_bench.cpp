// EncryptFile_ on a 1 GiB file against `openssl enc -rc4` on the same file. Each side runs as a
// process of its own, so that its peak resident memory is its own and not the benchmark's.
//
// The files go to benchFolder(). Our output is flushed to the disk before it replaces the target,
// openssl's is not; the ratio against "openssl + fsync" compares the same amount of work. Both sides
// read the input from the page cache.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "OpenSSLPeer.h"
#include "SideBySide.h"
#include "WorkerProcess.h"

namespace kestravon::bench {
namespace {

constexpr std::uint64_t kFileSize = std::uint64_t{1} << 30;

void flushToDisk(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0 || ::fsync(descriptor) != 0) throw std::runtime_error("cannot flush " + path.string());
    ::close(descriptor);
}

bool sameContent(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::vector<char> x(1 << 20);
    std::vector<char> y(1 << 20);
    while (first && second) {
        first.read(x.data(), static_cast<std::streamsize>(x.size()));
        second.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (first.gcount() != second.gcount() || !std::equal(x.begin(), x.begin() + first.gcount(), y.begin()))
            return false;
    }
    return first.eof() && second.eof();
}

// The 1 GiB input, written once for both benchmarks and removed at the end of the run.
const std::filesystem::path& inputFile() {
    static const struct Input {
        std::filesystem::path path = benchFolder() / "kestravon-bench-input.bin";
        Input() {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            for (std::uint64_t written = 0; written < kFileSize; written += 1 << 20) {
                const std::vector<std::uint8_t> block = randomBytes(1 << 20, written);
                out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
            }
            if (!out) throw std::runtime_error("cannot write " + path.string());
        }
        ~Input() { std::filesystem::remove(path); }
    } input;
    return input.path;
}

void EncryptFile_vs_openssl_enc(benchmark::State& state) {
    const bool inBase64 = state.range(0) != 0;
    const std::filesystem::path in = inputFile();
    const std::filesystem::path ours = benchFolder() / "kestravon-bench-ours.out";
    const std::filesystem::path theirs = benchFolder() / "kestravon-bench-openssl.out";
    const std::vector<std::string> ourCommand = encryptFileCommand(in, ours, inBase64);
    const std::vector<std::string> peerCommand = {"openssl",   "enc",     "-rc4", "-K", kKeyHex, "-provider", "legacy",
                                                  "-provider", "default", "-in",  in,   "-out",  theirs};
    // With OutputIn64 also against openssl's own Base64 output (lines of 64 characters).
    std::vector<std::string> peerBase64Command = peerCommand;
    peerBase64Command.push_back("-a");
    double peerBase64Seconds = 0;
    Totals totals;
    double peerFlushSeconds = 0;
    double peakMiB = 0;
    double peerPeakMiB = 0;
    for (auto _ : state) {
        const ProcessResult our = runMeasured(ourCommand);
        const ProcessResult peer = runMeasured(peerCommand);
        peerFlushSeconds += secondsFor([&] { flushToDisk(theirs); });
        if (inBase64) {
            peerBase64Seconds += runMeasured(peerBase64Command).seconds;
            flushToDisk(theirs);
        }
        totals.ourSeconds += our.seconds;
        totals.peerSeconds += peer.seconds;
        ++totals.iterations;
        peakMiB = std::max(peakMiB, our.peakMiB);
        peerPeakMiB = std::max(peerPeakMiB, peer.peakMiB);
        state.SetIterationTime(our.seconds);
    }
    reportSideBySide(state, totals, kFileSize);
    state.counters["ratio_to_openssl+fsync"] = (totals.peerSeconds + peerFlushSeconds) / totals.ourSeconds;
    if (inBase64) state.counters["ratio_to_openssl_-a"] = peerBase64Seconds / totals.ourSeconds;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["peer_peak_MiB"] = peerPeakMiB;
    if (!inBase64 && !sameContent(ours, theirs)) throw std::runtime_error("EncryptFile_ and openssl enc differ");
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
}

BENCHMARK(EncryptFile_vs_openssl_enc)
    ->ArgName("OutputIn64")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestravon::bench
