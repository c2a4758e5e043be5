// Several runs of the real tool share one protected database, as the users of a back end do: each starts a
// program that checks all along that the head is plain while it works, they begin and end in random order,
// and some tools are killed (kill -9, TerminateProcess) at random moments, their programs going on alone
// for as long as they live. Once they are done, the file is the protected original, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CliRun.h"
#include "HeadCommandRun.h"
#include "StartedProcess.h"
#include "protect/CompanionFiles.h"
#include "protect/RunMarkerFile.h"

namespace kestravon::test {
namespace {

using namespace std::chrono_literals;

// A tool, and the file that its program makes once it has started.
struct Tool {
    StartedProcess process;
    std::string started;
};

// Under Wine a program whose start the killing of its tool meets never comes to run, nor ends (Windows
// starts it or not): there only a tool whose program has started is killed.
bool mayKill(const Tool& tool) { return !runsUnderWine() || std::filesystem::exists(tool.started); }

class CliSharedRunTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { writeBytes(database, protectedOriginal); }

    Tool run() {
        const auto pause = [&] { return "sleep=" + std::to_string(pick(60)); };
        const std::string plainNow = "plain=" + database;
        std::string started = (folder / ("started " + std::to_string(++begun))).string();
        return {.process = StartedProcess(
                    KESTRAVON_CLI,
                    {"run", "--key-file", key, database, "--", KESTRAVON_RUN_TEST_PROGRAM, "note-failure=" + failed,
                     plainNow, "touch=" + started, pause(), plainNow, pause(), plainNow},
                    said),
                .started = started};
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }
    // What the tools and their programs said, for a failure's message.
    std::string saidSoFar() const {
        const Bytes bytes = std::filesystem::exists(said) ? readBytes(said) : Bytes{};
        return std::string(bytes.begin(), bytes.end());
    }

    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
    const std::string database = (folder / "backend.mdb").string();
    const std::string failed = (folder / "a program found the file protected").string();
    const std::string said = (folder / "said").string();
    const Bytes protectedOriginal = completedResult(readBytes(testDataPath("nwind.mdb")), HeadDirection::Protect);
    std::mt19937 random{static_cast<unsigned>(GetParam())};
    int begun = 0;
};

TEST_P(CliSharedRunTest, RunsThatBeginEndAndAreKilledLeaveTheProtectedOriginal) {
    const int runs = GetParam();
    std::vector<Tool> running;
    for (int i = 0; i < runs; ++i) running.push_back(run());
    for (int kills = 0; kills < 2 * runs; ++kills) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + pick(60)));
        for (Tool& tool : running) {
            if (!tool.process.ended()) continue;
            EXPECT_EQ(tool.process.wait(), kSuccess) << saidSoFar();
            tool = run();
        }
        Tool& killed = running[static_cast<std::size_t>(pick(runs))];
        if (!mayKill(killed)) continue;
        killed.process.kill();
        killed = run();
    }
    for (Tool& tool : running) EXPECT_EQ(tool.process.wait(), kSuccess) << saidSoFar();
    // The programs of the killed tools work on alone until they end.
    for (auto waited = 0ms; runMarkerHeld(database); waited += 10ms) {
        ASSERT_LT(waited, 60s) << "a program does not end";
        std::this_thread::sleep_for(10ms);
    }

    // Runs that nobody kills settle whatever the kills left, the first of them protecting the file first.
    running.clear();
    for (int i = 0; i < runs; ++i) running.push_back(run());
    for (Tool& tool : running) EXPECT_EQ(tool.process.wait(), kSuccess) << saidSoFar();
    EXPECT_FALSE(std::filesystem::exists(failed));
    EXPECT_EQ(readBytes(database), protectedOriginal);
    EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(database)));
    EXPECT_FALSE(anyJournalBeside(database));
}

INSTANTIATE_TEST_SUITE_P(Runs, CliSharedRunTest, ::testing::Values(2, 4, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? "Two" : info.param == 4 ? "Four" : "Eight";
                         });

}  // namespace
}  // namespace kestravon::test
