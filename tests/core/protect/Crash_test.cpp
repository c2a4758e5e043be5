// A separate process protects, unprotects or re-keys a database and is killed (SIGKILL, TerminateProcess) at
// each of its file-layer calls in turn; whatever the moment, recovery must leave either the original or the
// completed file, byte for byte, also when the command went through a symbolic link or under the longest
// name, and say which. Recovery itself is killed at each of its calls too, and recovered again. A re-key
// never puts a sector of the plain head on the disk, at any moment. A run killed at any of its calls leaves
// the file protected, or plain with its marker, which the key settles; so does a killed settling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HeadCommandRun.h"
#include "ScriptedQuestions.h"
#include "TestFiles.h"
#include "platform/DirectorySearch.h"
#include "platform/ExecutableFolder.h"
#include "platform/Utf8.h"
#include "protect/CommandText.h"
#include "protect/CompanionFiles.h"
#include "protect/DatabaseRun.h"
#include "protect/HeadRecovery.h"
#include "protect/RunMarkerFile.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {
namespace {

using test::Bytes;

// Runs the crasher, which lies beside this test program, and waits for it.
test::ChildOutcome runCrasher(const std::string& command, const std::string& path, int killAt) {
    const std::string crasher = toUtf8(executableFolder()) + static_cast<char>(kFolderSeparator) + KESTRAVON_CRASHER;
    return test::runChild(crasher, {command, path, std::to_string(killAt)});
}

int callsOf(const std::string& command, const std::string& path) {
    const test::ChildOutcome outcome = runCrasher(command, path, 0);
    EXPECT_EQ(outcome.exitCode, 0) << command;
    return std::stoi(outcome.output);
}

bool contains(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), std::boyer_moore_searcher(part.begin(), part.end())) != bytes.end();
}

// The sectors of the plain head that nothing else in the database shares by chance (such as sectors of zero
// bytes, which the rest of a database holds as well).
std::vector<Bytes> telltaleSectorsOf(const Bytes& plain) {
    const Bytes rest(plain.begin() + kProtectedHeadSize, plain.end());
    std::vector<Bytes> sectors;
    for (std::size_t start = 0; start < kProtectedHeadSize; start += kHeadSectorSize) {
        Bytes sector(plain.begin() + static_cast<std::ptrdiff_t>(start),
                     plain.begin() + static_cast<std::ptrdiff_t>(start + kHeadSectorSize));
        if (!contains(rest, sector)) sectors.push_back(std::move(sector));
    }
    return sectors;
}

// Neither the database nor any file beside it holds a sector of the plain head anywhere.
void expectNoPlainSectorOnTheDisk(const std::filesystem::path& folder, const std::vector<Bytes>& telltaleSectors) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const Bytes bytes = test::readBytes(entry.path());
        for (const Bytes& sector : telltaleSectors) {
            EXPECT_FALSE(contains(bytes, sector)) << entry.path() << " holds a sector of the plain head";
        }
    }
}

class CrashTest : public ::testing::Test {
protected:
    void expectSettled(const std::string& file, const Bytes& original, const Bytes& completed) {
        const Bytes settled = test::readBytes(file);
        EXPECT_TRUE(settled == original || settled == completed)
            << "the file is neither the original nor the completed one";
        EXPECT_FALSE(test::anyJournalBeside(file));
    }

    // Settles the interrupted command as the next command does, and checks that what it says is what the
    // file holds.
    void recoverAndExpectTheTruth(const std::string& command, const std::string& file, const Bytes& original,
                                  const Bytes& completed) {
        const bool interrupted = std::filesystem::exists(journalPathFor(file));
        const std::optional<RecoveryReport> report = recoverDatabase(file);
        expectSettled(file, original, completed);
        if (!report) {
            EXPECT_FALSE(interrupted);
            return;
        }
        EXPECT_EQ(report->outcome == RecoveryOutcome::Finished, test::readBytes(file) == completed);
        if (command != "rekey") return;
        EXPECT_EQ(report->interrupted, HeadDirection::Rekey);
        const std::string said = settledCommandText(*report, file, Language::Russian);
        const bool isNew = test::readBytes(file) == completed;
        const char* const which = isNew ? "зашифрован новым ключом" : "зашифрован старым ключом";
        EXPECT_NE(said.find(which), std::string::npos) << said;
    }

    test::TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
};

TEST_F(CrashTest, AKilledCommandIsRecoveredToTheOriginalOrTheCompletedFile) {
    const Bytes database = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes protectedDatabase = test::completedResult(database, HeadDirection::Protect);
    const Bytes rekeyedDatabase = test::completedResult(protectedDatabase, HeadDirection::Rekey);
    const std::vector<Bytes> plainSectors = telltaleSectorsOf(database);
    ASSERT_GT(plainSectors.size(), 20u);
    // Through a symbolic link the command is killed, and the file is recovered by its own name.
    const std::string link = (folder / "link.mdb").string();
    std::error_code noSymbolicLinks;
    std::filesystem::create_symlink(path, link, noSymbolicLinks);
    const std::string longest = (folder / (std::string(251, 'n') + ".mdb")).string();
    const Bytes shortFile = test::patternBytes(1000, 8);
    const struct {
        const char* command;
        Bytes original;
        Bytes completed;
        std::string killedThrough;
        std::string file;
    } cases[] = {
        {"protect", database, protectedDatabase, path, path},
        {"protect-named", database, protectedDatabase, path, path},
        {"unprotect", protectedDatabase, database, path, path},
        {"protect", shortFile, test::completedResult(shortFile, HeadDirection::Protect), path, path},
        {"protect", database, protectedDatabase, link, path},
        {"protect", database, protectedDatabase, longest, longest},
        {"rekey", protectedDatabase, rekeyedDatabase, path, path},
        {"rekey", protectedDatabase, rekeyedDatabase, link, path},
        {"rekey", protectedDatabase, rekeyedDatabase, longest, longest},
    };
    for (const auto& c : cases) {
        // Windows lets only administrators and developers make symbolic links, and Wine none at all.
        if (c.killedThrough == link && noSymbolicLinks) continue;
        test::writeBytes(c.file, c.original);
        const int calls = callsOf(c.command, c.killedThrough);
        ASSERT_EQ(test::readBytes(c.file), c.completed);
        std::vector<bool> endedCompleted;
        bool leftUnfinishedJournal = false;
        if (std::string(c.command) == "rekey") expectNoPlainSectorOnTheDisk(folder.path(), plainSectors);
        for (int killAt = 1; killAt <= calls; ++killAt) {
            SCOPED_TRACE(testing::Message() << c.command << " through " << c.killedThrough << " killed at call "
                                            << killAt << " of " << calls);
            test::writeBytes(c.file, c.original);
            ASSERT_TRUE(runCrasher(c.command, c.killedThrough, killAt).killed);
            if (std::string(c.command) == "rekey") expectNoPlainSectorOnTheDisk(folder.path(), plainSectors);
            leftUnfinishedJournal = leftUnfinishedJournal || std::filesystem::exists(unfinishedJournalPathFor(c.file));
            recoverAndExpectTheTruth(c.command, c.file, c.original, c.completed);
            endedCompleted.push_back(test::readBytes(c.file) == c.completed);
        }
        // Early kills leave the original, late ones the completed file, and nothing goes back and forth.
        EXPECT_FALSE(endedCompleted.front());
        EXPECT_TRUE(endedCompleted.back());
        EXPECT_TRUE(std::is_sorted(endedCompleted.begin(), endedCompleted.end()));
#ifdef __linux__
        // Linux writes the journal without a name: only where the file system makes no such files can a
        // killed command leave it under its unfinished name.
        EXPECT_EQ(leftUnfinishedJournal, std::string(c.command) == "protect-named") << c.command;
#endif
    }
}

TEST_F(CrashTest, AKilledRecoveryIsRecoveredAgain) {
    const Bytes plain = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes protectedDatabase = test::completedResult(plain, HeadDirection::Protect);
    const struct {
        const char* command;
        Bytes original;
        Bytes completed;
    } cases[] = {
        {"protect", plain, protectedDatabase},
        {"rekey", protectedDatabase, test::completedResult(protectedDatabase, HeadDirection::Rekey)},
    };
    for (const auto& c : cases) {
        test::writeBytes(path, c.original);
        const int calls = callsOf(c.command, path);

        for (int killAt = 1; killAt <= calls; ++killAt) {
            test::writeBytes(path, c.original);
            ASSERT_TRUE(runCrasher(c.command, path, killAt).killed);
            const int recoveryCalls = callsOf("recover", path);
            for (int recoveryKillAt = 1; recoveryKillAt <= recoveryCalls; ++recoveryKillAt) {
                SCOPED_TRACE(testing::Message()
                             << c.command << " killed at call " << killAt << ", recovery at call " << recoveryKillAt);
                // Back to the interrupted state: the database as the crash left it and the journal beside it.
                test::writeBytes(path, c.original);
                ASSERT_TRUE(runCrasher(c.command, path, killAt).killed);
                ASSERT_TRUE(runCrasher("recover", path, recoveryKillAt).killed);
                recoverAndExpectTheTruth(c.command, path, c.original, c.completed);
            }
        }
    }
}

class RunCrashTest : public CrashTest {
protected:
    // Settles the file as every command would: without the key, recovery either leaves it protected or
    // says that it lies plain, which must then be true; with the key it is protected again.
    void settle() {
        const bool markerBefore = std::filesystem::exists(runMarkerPathFor(path));
        if (const auto plainBefore = test::settleAsTheCommandsDo(path)) {
            EXPECT_TRUE(*plainBefore == plain || *plainBefore == withWrites) << "the file that lies plain is neither";
            EXPECT_TRUE(markerBefore);
        }
        expectSettled(path, protectedStart, protectedEnd);
        EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(path)));
        EXPECT_FALSE(std::filesystem::exists(unfinishedRunMarkerPathFor(path)));
    }

    const Bytes plain = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes withWrites = test::withTheProgramsWrites(plain);
    const Bytes protectedStart = test::completedResult(plain, HeadDirection::Protect);
    const Bytes protectedEnd = test::completedResult(withWrites, HeadDirection::Protect);

    // The crasher's run of this mode killed at every call in turn: once settled, the file is protected as it
    // began up to some call and with the program's writes from there on.
    void expectEveryKillSettledToEitherEnd(const std::string& mode) {
        test::writeBytes(path, protectedStart);
        const int calls = callsOf(mode, path);
        ASSERT_EQ(test::readBytes(path), protectedEnd);
        std::vector<bool> endedWithWrites;
        for (int killAt = 1; killAt <= calls; ++killAt) {
            SCOPED_TRACE(testing::Message() << mode << " killed at call " << killAt << " of " << calls);
            test::writeBytes(path, protectedStart);
            ASSERT_TRUE(runCrasher(mode, path, killAt).killed);
            settle();
            endedWithWrites.push_back(test::readBytes(path) == protectedEnd);
        }
        EXPECT_FALSE(endedWithWrites.front());
        EXPECT_TRUE(endedWithWrites.back());
        EXPECT_TRUE(std::is_sorted(endedWithWrites.begin(), endedWithWrites.end()));
    }
};

TEST_F(RunCrashTest, AKilledRunLeavesTheFileProtectedOrPlainWithItsMarker) { expectEveryKillSettledToEitherEnd("run"); }

// Two programs' run, killed at any call of the second one's joining, of the first one's leaving or of the
// last one's protect: protected as it began, or with the writes, once settled.
TEST_F(RunCrashTest, AKilledSharedRunLeavesTheFileProtectedOrPlainWithItsMarker) {
    expectEveryKillSettledToEitherEnd("shared");
}

// A program killed at any call of its joining or its leaving takes nothing from the one still in: the file
// stays plain for it, and its end protects it.
TEST_F(RunCrashTest, AProgramKilledWhileItJoinsOrLeavesLeavesTheOthersTheirPlainFile) {
    test::writeBytes(path, protectedStart);
    test::ScriptedQuestions yes(true);
    const DerivedKey key(test::faultTestKey());
    auto staying = DatabaseRun::begin(path, key, yes);
    ASSERT_TRUE(staying.run);
    test::writeAsTheProgram(path);
    const int calls = callsOf("join", path);
    for (int killAt = 1; killAt <= calls; ++killAt) {
        SCOPED_TRACE(testing::Message() << "join killed at call " << killAt << " of " << calls);
        ASSERT_TRUE(runCrasher("join", path, killAt).killed);
        EXPECT_EQ(test::readBytes(path), withWrites);
        EXPECT_TRUE(runMarkerHeld(path));
        EXPECT_FALSE(test::anyJournalBeside(path));
    }
    EXPECT_EQ(staying.run->finish(key, yes), DatabaseRun::Ending::Protected);
    EXPECT_EQ(test::readBytes(path), protectedEnd);
    EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(path)));
}

TEST_F(RunCrashTest, AKilledSettlingOfAnInterruptedRunIsSettledAgain) {
    const auto interrupt = [&] {
        test::writeBytes(path, protectedStart);
        test::interruptRunOf(path);
    };
    interrupt();
    const int calls = callsOf("settle", path);
    ASSERT_EQ(test::readBytes(path), protectedEnd);
    for (int killAt = 1; killAt <= calls; ++killAt) {
        SCOPED_TRACE(testing::Message() << "settling killed at call " << killAt << " of " << calls);
        interrupt();
        ASSERT_TRUE(runCrasher("settle", path, killAt).killed);
        settle();
        EXPECT_EQ(test::readBytes(path), protectedEnd);
    }
}

}  // namespace
}  // namespace kestravon
