// A program's start and end in a run that another program is in already (it joins the run and leaves it
// to the other) beside a run's start and end on a database that nobody else works with (it unprotects the
// database and protects it again), each on a protected copy of the same Access database of its own, in
// turn within one iteration. The counters give each side's milliseconds per start and end and the join's
// time over the single run's (time_vs_single_run): lower is better, 1 is a tie. The single run writes the
// head twice, with its journal and marker, and flushes them; a join writes nothing, so it costs what its
// turn at the marker's gate, the marker's and the head's reading and the key's check cost.
//
// The files go to the folder named by KESTRAVON_BENCH_FOLDER, else to the current folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "protect/CompanionFiles.h"
#include "protect/DatabaseRun.h"
#include "protect/HeadCommand.h"

namespace kestravon::bench {
namespace {

class AnsweringYes : public HeadCommandQuestions {
public:
    bool confirm(const HeadQuestion&) override { return true; }
};

std::u16string keyText() {
    std::u16string text;
    for (const std::uint8_t byte : randomBytes(512, 11)) {
        text += u"0123456789ABCDEF"[byte >> 4];
        text += u"0123456789ABCDEF"[byte & 15];
    }
    return text;
}

// A protected copy of the fixture, removed with the object, its marker too.
class ProtectedDatabase {
public:
    ProtectedDatabase(const char* name, const DerivedKey& key) : path_((benchFolder() / name).string()) {
        std::ifstream in(KESTRAVON_BENCH_FIXTURE, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (bytes.empty() || !out) throw std::runtime_error("cannot copy " + std::string(KESTRAVON_BENCH_FIXTURE));
        AnsweringYes yes;
        runHeadCommand(path_, key, HeadDirection::Protect, yes);
    }
    ~ProtectedDatabase() {
        std::error_code ignored;
        std::filesystem::remove(runMarkerPathFor(path_), ignored);
        std::filesystem::remove(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

DatabaseRun::Beginning expectBeginning(DatabaseRun::Beginning beginning, DatabaseRun::Beginning::Outcome expected) {
    if (beginning.outcome != expected || !beginning.run) throw std::runtime_error("the run did not begin as it should");
    return beginning;
}

void expectEnding(DatabaseRun::Ending ending, DatabaseRun::Ending expected) {
    if (ending != expected) throw std::runtime_error("the run did not end as it should");
}

void JoinAndLeave_vs_SingleRun(benchmark::State& state) {
    using Outcome = DatabaseRun::Beginning::Outcome;
    using Ending = DatabaseRun::Ending;
    const DerivedKey key(keyText());
    AnsweringYes yes;
    const ProtectedDatabase shared("kestravon-bench-shared.mdb", key);
    const ProtectedDatabase single("kestravon-bench-single.mdb", key);
    auto staying = expectBeginning(DatabaseRun::begin(shared.path(), key, yes), Outcome::Started);

    double joinSeconds = 0;
    double singleSeconds = 0;
    std::uint64_t runs = 0;
    for (auto _ : state) {
        const double seconds = secondsFor([&] {
            auto joining = expectBeginning(DatabaseRun::begin(shared.path(), key, yes), Outcome::Joined);
            expectEnding(joining.run->finish(key, yes), Ending::OthersStillIn);
        });
        singleSeconds += secondsFor([&] {
            auto alone = expectBeginning(DatabaseRun::begin(single.path(), key, yes), Outcome::Started);
            expectEnding(alone.run->finish(key, yes), Ending::Protected);
        });
        joinSeconds += seconds;
        ++runs;
        state.SetIterationTime(seconds);
    }
    expectEnding(staying.run->finish(key, yes), Ending::Protected);
    const auto milliseconds = [&](double seconds) { return seconds * 1e3 / static_cast<double>(runs); };
    state.counters["join_leave_ms"] = milliseconds(joinSeconds);
    state.counters["single_run_ms"] = milliseconds(singleSeconds);
    state.counters["time_vs_single_run"] = joinSeconds / singleSeconds;
}

BENCHMARK(JoinAndLeave_vs_SingleRun)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestravon::bench
