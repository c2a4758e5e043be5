// Several applications share one protected database, each through the real library in a process of its
// own, as the users of a back end do: they start and end in random order for many rounds, some are killed
// (kill -9, TerminateProcess) at random moments, in the middle of a start or an end too, and others start
// in their place, and each checks all along that the head is plain while it is in. Once they are done, the
// file is the protected original, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HeadCommandRun.h"
#include "StartedProcess.h"
#include "TestFiles.h"
#include "platform/Utf8.h"
#include "protect/CompanionFiles.h"
#include "protect/ProtectedHead.h"

namespace kestravon {
namespace {

using test::Bytes;

class SharedDatabaseTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        test::writeBytes(database, protectedOriginal);
        test::writeBytes(keyFile, Bytes(keyText.begin(), keyText.end()));
        test::writeBytes(plainHead, Bytes(plain.begin(), plain.begin() + kProtectedHeadSize));
    }

    test::StartedProcess start(int rounds) {
        return test::StartedProcess(KESTRAVON_LIBRARY_PARTICIPANT,
                                    {database, keyFile, plainHead, std::to_string(rounds), std::to_string(++started)});
    }

    test::TemporaryFolder folder;
    const std::string database = (folder / "backend.mdb").string();
    const std::string keyFile = (folder / "key.txt").string();
    const std::string plainHead = (folder / "plain-head").string();
    const std::string keyText = toUtf8(test::faultTestKey());
    const Bytes plain = test::readBytes(test::testDataPath("nwind.mdb"));
    const Bytes protectedOriginal = test::completedResult(plain, HeadDirection::Protect);
    int started = 0;
};

// Fewer rounds under Wine, whose server keeps every opening of a file open for as long as any lock on the
// file is held (a slot of the marker is held all along here), a few for each start and end: with many
// rounds of several of these tests at once it would run out of files.
int roundsOfEach() { return test::runsUnderWine() ? 4 : 20; }

TEST_P(SharedDatabaseTest, ApplicationsThatStartEndAndAreKilledLeaveTheProtectedOriginal) {
    const int applications = GetParam();
    const int rounds = roundsOfEach();
    std::mt19937 random(static_cast<unsigned>(applications));
    const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    std::vector<test::StartedProcess> running;
    for (int i = 0; i < applications; ++i) running.push_back(start(rounds));

    for (int kills = 0; kills < 3 * applications; ++kills) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + pick(40)));
        for (test::StartedProcess& application : running) {
            if (!application.ended()) continue;
            EXPECT_EQ(application.wait(), 0) << "an application found what it should not";
            application = start(rounds);
        }
        test::StartedProcess& killed = running[static_cast<std::size_t>(pick(applications))];
        killed.kill();
        killed = start(rounds);
    }
    for (test::StartedProcess& application : running) EXPECT_EQ(application.wait(), 0);

    // Applications that start and end without a kill settle whatever the last kills left.
    running.clear();
    for (int i = 0; i < applications; ++i) running.push_back(start(3));
    for (test::StartedProcess& application : running) EXPECT_EQ(application.wait(), 0);
    EXPECT_EQ(test::readBytes(database), protectedOriginal);
    EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(database)));
    EXPECT_FALSE(test::anyJournalBeside(database));
}

INSTANTIATE_TEST_SUITE_P(Applications, SharedDatabaseTest, ::testing::Values(2, 4, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? "Two" : info.param == 4 ? "Four" : "Eight";
                         });

}  // namespace
}  // namespace kestravon
