// A separate process protects or unprotects a database and is killed with SIGKILL at each of its
// file-layer calls in turn; whatever the moment, recovery must leave either the original or the completed
// file, byte for byte. Recovery itself is killed at each of its calls too, and recovered again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HeadCommandRun.h"
#include "TestFiles.h"
#include "protect/HeadRecovery.h"

namespace kestravon {
namespace {

using test::Bytes;

struct Outcome {
    bool killed = false;
    int exitCode = -1;
    std::string output;
};

// Runs the crasher and waits for it.
Outcome runCrasher(const std::string& command, const std::string& path, int killAt) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        const std::string count = std::to_string(killAt);
        ::execl(KESTRAVON_CRASHER, KESTRAVON_CRASHER, command.c_str(), path.c_str(), count.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    Outcome outcome;
    char buffer[256];
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) outcome.output.append(buffer, count);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

int callsOf(const std::string& command, const std::string& path) {
    const Outcome outcome = runCrasher(command, path, 0);
    EXPECT_EQ(outcome.exitCode, 0) << command;
    return std::stoi(outcome.output);
}

class CrashTest : public ::testing::Test {
protected:
    void expectSettled(const Bytes& original, const Bytes& completed) {
        const Bytes settled = test::readBytes(path);
        EXPECT_TRUE(settled == original || settled == completed) << "the file is neither the original nor the completed one";
        EXPECT_FALSE(test::anyJournalBeside(path));
    }

    test::TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
};

TEST_F(CrashTest, AKilledCommandIsRecoveredToTheOriginalOrTheCompletedFile) {
    const Bytes database = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes protectedDatabase = test::completedResult(database, HeadDirection::Protect);
    const struct {
        const char* command;
        Bytes original;
        Bytes completed;
    } cases[] = {
        {"protect", database, protectedDatabase},
        {"unprotect", protectedDatabase, database},
        {"protect", test::patternBytes(1000, 8), test::completedResult(test::patternBytes(1000, 8), HeadDirection::Protect)},
    };
    for (const auto& c : cases) {
        test::writeBytes(path, c.original);
        const int calls = callsOf(c.command, path);
        ASSERT_EQ(test::readBytes(path), c.completed);
        std::vector<bool> endedCompleted;
        for (int killAt = 1; killAt <= calls; ++killAt) {
            SCOPED_TRACE(testing::Message() << c.command << " killed at call " << killAt << " of " << calls);
            test::writeBytes(path, c.original);
            ASSERT_TRUE(runCrasher(c.command, path, killAt).killed);
            recoverDatabase(path);
            expectSettled(c.original, c.completed);
            endedCompleted.push_back(test::readBytes(path) == c.completed);
        }
        // Early kills leave the original, late ones the completed file, and nothing goes back and forth.
        EXPECT_FALSE(endedCompleted.front());
        EXPECT_TRUE(endedCompleted.back());
        EXPECT_TRUE(std::is_sorted(endedCompleted.begin(), endedCompleted.end()));
    }
}

TEST_F(CrashTest, AKilledRecoveryIsRecoveredAgain) {
    const Bytes original = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes completed = test::completedResult(original, HeadDirection::Protect);
    test::writeBytes(path, original);
    const int calls = callsOf("protect", path);

    for (int killAt = 1; killAt <= calls; ++killAt) {
        test::writeBytes(path, original);
        ASSERT_TRUE(runCrasher("protect", path, killAt).killed);
        const int recoveryCalls = callsOf("recover", path);
        for (int recoveryKillAt = 1; recoveryKillAt <= recoveryCalls; ++recoveryKillAt) {
            SCOPED_TRACE(testing::Message() << "protect killed at call " << killAt << ", recovery at call " << recoveryKillAt);
            // Back to the interrupted state: the database as the crash left it and the journal beside it.
            test::writeBytes(path, original);
            ASSERT_TRUE(runCrasher("protect", path, killAt).killed);
            ASSERT_TRUE(runCrasher("recover", path, recoveryKillAt).killed);
            recoverDatabase(path);
            expectSettled(original, completed);
        }
    }
}

}  // namespace
}  // namespace kestravon
