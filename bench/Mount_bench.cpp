// Reading a protected 64 MiB database through its mount (kestravon-cli mount, in the background as its
// users start it) against reading the real file directly, both side by side in every iteration: the whole
// file in 1 MiB reads, and 16,384 reads of 4 KiB at random offsets.
//
// cached:1 reads the mounted file as a program meets it after its first reading: the kernel keeps the
// plain pages it was given while the real file stays the same. cached:0 drops those pages before every
// run, so that every read passes through the mount's process (and its deciphering). The real file is in
// the page cache on both. buffer_offset: see readBuffer(). Without FUSE the benchmarks say why and do
// not run.
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <span>
#include <stdexcept>

#include "SideBySide.h"
#include "WorkerProcess.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"

namespace kestravon::bench {
namespace {

constexpr std::size_t kFileSize = std::size_t{64} << 20;
constexpr std::size_t kSequentialRead = std::size_t{1} << 20;
constexpr std::size_t kRandomRead = 4096;
constexpr std::size_t kRandomReads = 16384;

// A key text of 1,024 hexadecimal digits.
std::string keyText() {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : randomBytes(512, 19)) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = descriptor >= 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    if (descriptor >= 0) ::close(descriptor);
    if (!written) throw std::runtime_error("cannot write " + path.string());
}

// The buffer that the reads fill starts at this offset within a page: at 0, or at 16 as a buffer from
// malloc() does. On some processors (this machine's among them) the kernel copies into the latter several
// times more slowly, for both sides alike, which then hides much of what the mount costs.
std::uint8_t* readBuffer(std::size_t offsetInPage) {
    alignas(4096) static std::uint8_t buffer[kSequentialRead + 4096];
    return buffer + offsetInPage;
}

// Reads the file at each offset for the length into the buffer; returns the bytes read.
std::size_t readAt(const std::filesystem::path& path, const std::vector<std::size_t>& offsets, std::size_t length,
                   std::uint8_t* buffer) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open " + path.string());
    std::size_t total = 0;
    for (const std::size_t offset : offsets) {
        const ssize_t count = ::pread(descriptor, buffer, length, static_cast<off_t>(offset));
        if (count < 0) throw std::runtime_error("cannot read " + path.string());
        total += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    return total;
}

// The kernel's pages of the mounted file, which hold its plain bytes, go; the real file keeps its own.
void dropCachedPages(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED) != 0) {
        throw std::runtime_error("cannot drop the cached pages of " + path.string());
    }
    ::close(descriptor);
}

// The protected database, mounted once for every benchmark and unmounted at the end of the run.
class MountedDatabase {
public:
    MountedDatabase() {
        std::filesystem::create_directories(mountPoint_);
        std::vector<std::uint8_t> plain = randomBytes(kFileSize, 23);
        // Access's own start, so that the mount finds a plain Access database behind the key.
        const std::string start("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);
        std::copy(start.begin(), start.end(), plain.begin());
        ProtectedHead head{};
        std::copy_n(plain.begin(), head.size(), head.begin());
        const std::string key = keyText();
        cipherHead(head, DerivedKey(std::u16string(key.begin(), key.end())));
        std::vector<std::uint8_t> protectedBytes = plain;
        std::copy(head.begin(), head.end(), protectedBytes.begin());
        writeFile(real_, protectedBytes);
        writeFile(keyFile_, std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
        try {
            runMeasured(
                {KESTRAVON_CLI, "mount", "--key-file", keyFile_.string(), real_.string(), mountPoint_.string()});
        } catch (const std::exception&) {
            failure_ =
                "kestravon-cli mount failed: this machine cannot mount through FUSE (/dev/fuse), or the tool "
                "refused; run it by hand to see why";
            return;
        }
        mounted_ = true;
        // The benchmarks compare only what reads the same bytes.
        std::vector<std::uint8_t> served(kFileSize);
        const int descriptor = ::open(file().c_str(), O_RDONLY | O_CLOEXEC);
        const bool same =
            descriptor >= 0 && ::pread(descriptor, served.data(), kFileSize, 0) == kFileSize && served == plain;
        if (descriptor >= 0) ::close(descriptor);
        if (!same) failure_ = "the mounted file does not read as the plain database";
    }
    ~MountedDatabase() {
        if (mounted_) runMeasured({"fusermount3", "-u", mountPoint_.string()});
        std::filesystem::remove(real_);
        std::filesystem::remove(keyFile_);
        std::filesystem::remove(mountPoint_);
    }

    const std::string& failure() const { return failure_; }
    const std::filesystem::path& real() const { return real_; }
    std::filesystem::path file() const { return mountPoint_ / real_.filename(); }

private:
    std::filesystem::path real_ = benchFolder() / "kestravon-bench-mounted.mdb";
    std::filesystem::path keyFile_ = benchFolder() / "kestravon-bench-mounted.key";
    std::filesystem::path mountPoint_ = benchFolder() / "kestravon-bench-mount";
    bool mounted_ = false;
    std::string failure_;
};

const MountedDatabase& mountedDatabase() {
    static const MountedDatabase database;
    return database;
}

std::vector<std::size_t> sequentialOffsets() {
    std::vector<std::size_t> offsets;
    for (std::size_t offset = 0; offset < kFileSize; offset += kSequentialRead) offsets.push_back(offset);
    return offsets;
}

std::vector<std::size_t> randomOffsets() {
    std::mt19937_64 random(29);
    std::vector<std::size_t> offsets(kRandomReads);
    for (std::size_t& offset : offsets) offset = random() % (kFileSize / kRandomRead) * kRandomRead;
    return offsets;
}

void runReads(benchmark::State& state, const std::vector<std::size_t>& offsets, std::size_t length) {
    const MountedDatabase& database = mountedDatabase();
    if (!database.failure().empty()) {
        state.SkipWithError(database.failure().c_str());
        return;
    }
    const bool cached = state.range(0) != 0;
    std::uint8_t* const buffer = readBuffer(static_cast<std::size_t>(state.range(1)));
    const auto ours = [&] { return readAt(database.file(), offsets, length, buffer); };
    const auto peer = [&] { return readAt(database.real(), offsets, length, buffer); };
    ours();
    peer();
    Totals totals;
    for (auto _ : state) {
        if (!cached) dropCachedPages(database.file());
        const double ourSeconds = secondsFor(ours);
        totals.ourSeconds += ourSeconds;
        totals.peerSeconds += secondsFor(peer);
        ++totals.iterations;
        state.SetIterationTime(ourSeconds);
    }
    reportSideBySide(state, totals, offsets.size() * length);
}

void MountedRead_Sequential_vs_real_file(benchmark::State& state) {
    runReads(state, sequentialOffsets(), kSequentialRead);
}

void MountedRead_Random4KiB_vs_real_file(benchmark::State& state) { runReads(state, randomOffsets(), kRandomRead); }

BENCHMARK(MountedRead_Sequential_vs_real_file)
    ->ArgNames({"cached", "buffer_offset"})
    ->ArgsProduct({{1, 0}, {0, 16}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MountedRead_Random4KiB_vs_real_file)
    ->ArgNames({"cached", "buffer_offset"})
    ->ArgsProduct({{1, 0}, {0, 16}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestravon::bench
