// Every file-layer call that protect, unprotect and re-key make is made to fail in turn, once or from then on:
// no failure may be reported as success, and the file must hold exactly its original bytes or, once the
// next command has settled the journal, exactly the completed result. A recovery that refuses a journal
// changes nothing, whichever of its calls fails.
#include <gtest/gtest.h>

#include <functional>

#include "FileCallFaults.h"
#include "HeadCommandRun.h"
#include "ScriptedQuestions.h"
#include "TestFiles.h"
#include "platform/FileCallHook.h"
#include "protect/CompanionFiles.h"
#include "protect/DatabaseRun.h"
#include "protect/FailureText.h"
#include "protect/HeadCommand.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadRecovery.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {
namespace {

using test::Bytes;
using test::countFileCalls;
using test::failCall;

bool says(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// How the command reaches the database: by its own name, through a symbolic link to it (its journal lies
// beside the file itself), or by a name so long that the journal's name is shortened.
enum class Name { Own, SymbolicLink, Longest };

struct Scenario {
    const char* name;
    Bytes original;
    HeadDirection direction;
    Name reachedBy = Name::Own;
};

std::vector<Scenario> scenarios() {
    const Bytes database = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes protectedDatabase = test::completedResult(database, HeadDirection::Protect);
    return {
        {"protect a database", database, HeadDirection::Protect},
        {"unprotect a database", protectedDatabase, HeadDirection::Unprotect},
        {"re-key a database", protectedDatabase, HeadDirection::Rekey},
        {"re-key a database through a symbolic link", protectedDatabase, HeadDirection::Rekey, Name::SymbolicLink},
        {"protect a short file, which grows", test::patternBytes(1000, 2), HeadDirection::Protect},
        {"protect an empty file", {}, HeadDirection::Protect},
        {"protect a database through a symbolic link", database, HeadDirection::Protect, Name::SymbolicLink},
        {"protect a database with the longest name", database, HeadDirection::Protect, Name::Longest},
    };
}

class FaultInjectionTest : public ::testing::Test {
protected:
    // The name the command is given, with the file itself at `path`; nothing when the system cannot
    // make such a name.
    std::optional<std::string> nameFor(Name reachedBy) {
        switch (reachedBy) {
            case Name::Own: path = (folder / "db.mdb").string(); return path;
            case Name::Longest: path = (folder / (std::string(251, 'n') + ".mdb")).string(); return path;
            case Name::SymbolicLink: {
                path = (folder / "db.mdb").string();
                const std::string link = (folder / "link.mdb").string();
                std::error_code noSymbolicLinks;
                if (!std::filesystem::exists(std::filesystem::symlink_status(link))) {
                    std::filesystem::create_symlink(path, link, noSymbolicLinks);
                }
                if (noSymbolicLinks) return std::nullopt;
                return link;
            }
        }
        return std::nullopt;
    }

    test::TemporaryFolder folder;
    std::string path = (folder / "db.mdb").string();
};

TEST_F(FaultInjectionTest, NoFailedCallEverLosesOrGarblesTheFile) {
    for (const Scenario& scenario : scenarios()) {
        const auto name = nameFor(scenario.reachedBy);
        if (!name) continue;  // Windows lets only administrators and developers make symbolic links, Wine none
        const Bytes completed = test::completedResult(scenario.original, scenario.direction);
        test::writeBytes(path, scenario.original);
        const int calls = countFileCalls([&] { test::runAnsweringYes(*name, scenario.direction); });
        ASSERT_GT(calls, 10) << scenario.name;

        for (const auto mode : test::kEveryFailureMode) {
            for (int failingCall = 1; failingCall <= calls; ++failingCall) {
                SCOPED_TRACE(testing::Message()
                             << scenario.name << ", call " << failingCall << " of " << calls << test::describe(mode));
                test::writeBytes(path, scenario.original);
                const test::HeadCommandRun run = [&] {
                    const auto failing = failCall(failingCall, mode);
                    return test::runAnsweringYes(*name, scenario.direction);
                }();

                ASSERT_FALSE(run.result) << "a failed call was reported as success";
                // What the user is told about the file must be true before anything else happens.
                if (says(run.failureText, "Файл не изменён")) {
                    EXPECT_EQ(test::readBytes(path), scenario.original) << run.failureText;
                }
                if (says(run.failureText, "полностью")) {
                    EXPECT_EQ(test::readBytes(path), completed) << run.failureText;
                }
                recoverDatabase(*name);
                const Bytes settled = test::readBytes(path);
                EXPECT_TRUE(settled == scenario.original || settled == completed) << run.failureText;
                if (says(run.failureText, "Файл не изменён")) {
                    EXPECT_EQ(settled, scenario.original);
                }
                EXPECT_FALSE(test::anyJournalBeside(path));
            }
        }
        std::filesystem::remove(path);
    }
}

TEST_F(FaultInjectionTest, NoFailedCallDuringRecoveryLosesOrGarblesTheFile) {
    for (const std::size_t which : {0u, 2u}) {  // an interrupted protect, an interrupted re-key
        const Scenario scenario = scenarios()[which];
        const Bytes completed = test::completedResult(scenario.original, scenario.direction);
        // The head is written but the flush fails and so does putting the original back: the journal stays.
        const auto interrupt = [&] {
            test::writeBytes(path, scenario.original);
            {
                const FileCallHookScope flushesFail(
                    [&, writes = 0](FileOperation operation, const std::string& called) mutable {
                        if (called == path && operation == FileOperation::Write) ++writes;
                        return called == path && writes >= 1 && operation == FileOperation::Flush ? EIO : 0;
                    });
                test::runAnsweringYes(path, scenario.direction);
            }
            ASSERT_TRUE(test::anyJournalBeside(path));
        };
        interrupt();
        const int calls = countFileCalls([&] { recoverDatabase(path); });
        ASSERT_GT(calls, 5);

        for (const auto mode : test::kEveryFailureMode) {
            for (int failing = 1; failing <= calls; ++failing) {
                SCOPED_TRACE(testing::Message() << scenario.name << ", recovery call " << failing << " of " << calls);
                interrupt();
                {
                    const auto failingHook = failCall(failing, mode);
                    EXPECT_ANY_THROW(recoverDatabase(path));
                }
                recoverDatabase(path);
                const Bytes settled = test::readBytes(path);
                EXPECT_TRUE(settled == scenario.original || settled == completed);
                EXPECT_FALSE(test::anyJournalBeside(path));
            }
        }
    }
}

// A run whose calls fail: its beginning leaves the file protected as it was, or plain with the marker; the
// end of a run leaves it plain and held, for another attempt or, once the run is gone, the key to settle;
// or, once the new head is written, protected with its journal beside it, for the next command to settle.
class RunFaultInjectionTest : public FaultInjectionTest {
protected:
    void SetUp() override { test::writeBytes(path, protectedStart); }

    // The settled file: protected as the run began, or with the program's writes once it ran.
    void expectSettledTo(const Bytes& expected) {
        test::settleAsTheCommandsDo(path);
        EXPECT_EQ(test::readBytes(path), expected);
        EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(path)));
        EXPECT_FALSE(test::anyJournalBeside(path));
    }

    const Bytes plain = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes protectedStart = test::completedResult(plain, HeadDirection::Protect);
    const Bytes protectedEnd = test::completedResult(test::withTheProgramsWrites(plain), HeadDirection::Protect);
    test::ScriptedQuestions yes{true};
};

TEST_F(RunFaultInjectionTest, NoFailedCallAtTheBeginningLosesTheFileOrHidesThatItIsPlain) {
    const int calls = countFileCalls([&] { DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes); });
    ASSERT_GT(calls, 10);
    for (const auto mode : test::kEveryFailureMode) {
        for (int failing = 1; failing <= calls; ++failing) {
            SCOPED_TRACE(testing::Message()
                         << "beginning, call " << failing << " of " << calls << test::describe(mode));
            test::writeBytes(path, protectedStart);
            std::string failure;
            try {
                const auto failingHook = failCall(failing, mode);
                DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes);
                ADD_FAILURE() << "a failed call was reported as success";
            } catch (const HeadCommandError& caught) {
                failure = headCommandFailureText(caught, Language::Russian);
            }
            if (says(failure, "Файл не изменён")) {
                EXPECT_EQ(test::readBytes(path), protectedStart) << failure;
            }
            expectSettledTo(protectedStart);
        }
    }
}

TEST_F(RunFaultInjectionTest, NoFailedCallAtTheEndLosesTheProgramsWritesOrLetsGoOfTheRun) {
    const auto begin = [&] {
        auto beginning = DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes);
        test::writeAsTheProgram(path);
        return std::move(*beginning.run);
    };
    int calls = 0;
    {
        DatabaseRun run = begin();
        calls = countFileCalls([&] { run.finish(DerivedKey(test::faultTestKey()), yes); });
    }
    ASSERT_EQ(test::readBytes(path), protectedEnd);
    for (const auto mode : test::kEveryFailureMode) {
        for (int failing = 1; failing <= calls; ++failing) {
            SCOPED_TRACE(testing::Message() << "end, call " << failing << " of " << calls << test::describe(mode));
            for (const bool tryAgain : {true, false}) {
                test::writeBytes(path, protectedStart);
                std::optional<DatabaseRun> run = begin();
                {
                    const auto failingHook = failCall(failing, mode);
                    EXPECT_THROW(run->finish(DerivedKey(test::faultTestKey()), yes), HeadCommandError)
                        << "a failed call was reported as success";
                }
                if (tryAgain && run->isIn()) {
                    // As the library's next protect does: the same run, still held.
                    EXPECT_EQ(run->finish(DerivedKey(test::faultTestKey()), yes), DatabaseRun::Ending::Protected);
                    EXPECT_EQ(test::readBytes(path), protectedEnd);
                    EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(path)));
                    EXPECT_FALSE(test::anyJournalBeside(path));
                } else {
                    // As a killed tool leaves it, or a run whose end wrote the new head and was left for the
                    // next command to settle what is beside it.
                    EXPECT_TRUE(run->isIn() || test::anyJournalBeside(path));
                    run.reset();
                    expectSettledTo(protectedEnd);
                }
            }
        }
    }
}

TEST_F(RunFaultInjectionTest, NoFailedCallOfTheProtectAfterAnInterruptedRunLosesTheProgramsWrites) {
    test::interruptRunOf(path);
    const int calls =
        countFileCalls([&] { protectAfterInterruptedRunOf(path, DerivedKey(test::faultTestKey()), yes); });
    ASSERT_EQ(test::readBytes(path), protectedEnd);
    for (const auto mode : test::kEveryFailureMode) {
        for (int failing = 1; failing <= calls; ++failing) {
            SCOPED_TRACE(testing::Message() << "call " << failing << " of " << calls << test::describe(mode));
            test::writeBytes(path, protectedStart);
            test::interruptRunOf(path);
            {
                const auto failingHook = failCall(failing, mode);
                EXPECT_THROW(protectAfterInterruptedRunOf(path, DerivedKey(test::faultTestKey()), yes),
                             HeadCommandError);
            }
            expectSettledTo(protectedEnd);
        }
    }
}

// The checks that keep a journal from a file it was not written for fail safe at every call too.
TEST_F(FaultInjectionTest, NoFailedCallLetsARefusedJournalChangeAnything) {
    const Bytes original = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"the head edited since",
         [&] {
             test::interruptProtectOf(path, original, 4096);
             Bytes edited = test::readBytes(path);
             edited[10000] ^= 0x5A;
             test::writeBytes(path, edited);
         }},
        {"another file in the database's place",
         [&] {
             test::interruptProtectOf(path, original, 4096);
             const auto other = folder / "other.mdb";
             test::writeBytes(other, test::readBytes(path));
             std::filesystem::rename(other, path);
         }},
        {"the file shortened since",
         [&] {
             test::interruptProtectOf(path, original, 4096);
             std::filesystem::resize_file(path, original.size() - 1);
         }},
    };
    for (const auto& c : cases) {
        c.arrange();
        const Bytes database = test::readBytes(path);
        const Bytes journal = test::readBytes(journalPathFor(path));
        const int calls = countFileCalls([&] { EXPECT_THROW(recoverDatabase(path), UnusableJournalError); });
        for (const auto mode : test::kEveryFailureMode) {
            for (int failing = 1; failing <= calls; ++failing) {
                SCOPED_TRACE(testing::Message()
                             << c.what << ", call " << failing << " of " << calls << test::describe(mode));
                {
                    const auto failingHook = failCall(failing, mode);
                    EXPECT_ANY_THROW(recoverDatabase(path));
                }
                EXPECT_EQ(test::readBytes(path), database);
                EXPECT_EQ(test::readBytes(journalPathFor(path)), journal);
            }
        }
        EXPECT_THROW(recoverDatabase(path), UnusableJournalError);
        std::filesystem::remove(journalPathFor(path));
    }
}

}  // namespace
}  // namespace kestravon
