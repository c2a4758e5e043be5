// Protect of a 3 MB database on the disk (runHeadCommand, as the window and the command-line tool run
// it) beside two peers on files of their own in the same folder, each run in turn within one iteration:
//   journaled: the least that a crash-safe head write needs: read the head, write it to a journal and
//              flush that, flush the journal's folder, write the new head and flush it, remove the journal;
//   bare:      write the new head and flush it, which is not crash-safe.
// The counters give each side's milliseconds per command and protect's time over each peer's
// (time_vs_journaled, time_vs_bare): lower is better, 1 is a tie.
//
// The files go to the folder named by KESTRAVON_BENCH_FOLDER, else to the current folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "SideBySide.h"
#include "protect/HeadCommand.h"

namespace kestravon::bench {
namespace {

constexpr std::size_t kDatabaseSize = 3'000'000;
constexpr std::size_t kHeadSize = 65536;

class AnsweringYes : public HeadCommandQuestions {
public:
    bool confirm(const HeadQuestion&) override { return true; }
};

// A database file of random bytes, removed with the object.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* name) : path_(benchFolder() / name) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        const std::vector<std::uint8_t> bytes = randomBytes(kDatabaseSize, std::hash<std::string>{}(name));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path_.string());
    }
    ~ScratchDatabase() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void check(bool done, const char* what) {
    if (!done) throw std::runtime_error(std::string("the peer could not ") + what);
}

void writeAll(int descriptor, const std::uint8_t* bytes, std::size_t size, off_t offset) {
    check(::pwrite(descriptor, bytes, size, offset) == static_cast<ssize_t>(size), "write");
}

void flushFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(descriptor >= 0 && ::fsync(descriptor) == 0, "flush the folder");
    ::close(descriptor);
}

// The peers change the head by turning every bit, so that each run writes other bytes.
void turnEveryBit(std::array<std::uint8_t, kHeadSize>& head) {
    for (std::uint8_t& byte : head) byte = static_cast<std::uint8_t>(~byte);
}

void journaledHeadWrite(const std::filesystem::path& database, std::array<std::uint8_t, kHeadSize>& head) {
    const std::filesystem::path journal = database.string() + ".journal";
    const int file = ::open(database.c_str(), O_RDWR | O_CLOEXEC);
    check(file >= 0 && ::pread(file, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()), "read");
    const int saved = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    check(saved >= 0, "create the journal");
    writeAll(saved, head.data(), head.size(), 0);
    check(::fsync(saved) == 0 && ::close(saved) == 0, "flush the journal");
    flushFolder(database.parent_path());
    turnEveryBit(head);
    writeAll(file, head.data(), head.size(), 0);
    check(::fsync(file) == 0 && ::close(file) == 0, "flush the head");
    check(::unlink(journal.c_str()) == 0, "remove the journal");
}

void bareHeadWrite(const std::filesystem::path& database, std::array<std::uint8_t, kHeadSize>& head) {
    const int file = ::open(database.c_str(), O_RDWR | O_CLOEXEC);
    check(file >= 0, "open");
    turnEveryBit(head);
    writeAll(file, head.data(), head.size(), 0);
    check(::fsync(file) == 0 && ::close(file) == 0, "flush the head");
}

void Protect_vs_JournaledHeadWrite(benchmark::State& state) {
    const ScratchDatabase ours("kestravon-bench-protect.mdb");
    const ScratchDatabase journaled("kestravon-bench-journaled.mdb");
    const ScratchDatabase bare("kestravon-bench-bare.mdb");
    const std::string ourPath = ours.path().string();
    const std::u16string keyText = [] {
        std::u16string text;
        for (const std::uint8_t byte : randomBytes(512, 7)) {
            text += u"0123456789ABCDEF"[byte >> 4];
            text += u"0123456789ABCDEF"[byte & 15];
        }
        return text;
    }();
    AnsweringYes yes;
    std::array<std::uint8_t, kHeadSize> journaledHead{};
    std::array<std::uint8_t, kHeadSize> bareHead{};

    double ourSeconds = 0;
    double journaledSeconds = 0;
    double bareSeconds = 0;
    std::uint64_t runs = 0;
    for (auto _ : state) {
        const double seconds = secondsFor([&] {
            if (runHeadCommand(ourPath, keyText, HeadDirection::Protect, yes).outcome !=
                HeadCommandResult::Outcome::Completed) {
                throw std::runtime_error("protect did not complete");
            }
        });
        journaledSeconds += secondsFor([&] { journaledHeadWrite(journaled.path(), journaledHead); });
        bareSeconds += secondsFor([&] { bareHeadWrite(bare.path(), bareHead); });
        ourSeconds += seconds;
        ++runs;
        state.SetIterationTime(seconds);
    }
    const auto milliseconds = [&](double seconds) { return seconds * 1e3 / static_cast<double>(runs); };
    state.counters["protect_ms"] = milliseconds(ourSeconds);
    state.counters["journaled_ms"] = milliseconds(journaledSeconds);
    state.counters["bare_ms"] = milliseconds(bareSeconds);
    state.counters["time_vs_journaled"] = ourSeconds / journaledSeconds;
    state.counters["time_vs_bare"] = ourSeconds / bareSeconds;
}

BENCHMARK(Protect_vs_JournaledHeadWrite)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestravon::bench
