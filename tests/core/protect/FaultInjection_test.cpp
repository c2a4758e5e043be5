// Every file-layer call that protect and unprotect make is made to fail in turn, once or from then on:
// no failure may be reported as success, and the file must hold exactly its original bytes or, once the
// next command has settled the journal, exactly the completed result.
#include <gtest/gtest.h>

#include "FileCallFaults.h"
#include "HeadCommandRun.h"
#include "TestFiles.h"
#include "platform/FileCallHook.h"
#include "protect/HeadRecovery.h"

namespace kestravon {
namespace {

using test::Bytes;
using test::countFileCalls;
using test::failCall;

bool says(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

struct Scenario {
    const char* name;
    Bytes original;
    HeadDirection direction;
};

std::vector<Scenario> scenarios() {
    const Bytes database = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    return {
        {"protect a database", database, HeadDirection::Protect},
        {"unprotect a database", test::completedResult(database, HeadDirection::Protect), HeadDirection::Unprotect},
        {"protect a short file, which grows", test::patternBytes(1000, 2), HeadDirection::Protect},
        {"protect an empty file", {}, HeadDirection::Protect},
    };
}

class FaultInjectionTest : public ::testing::Test {
protected:
    void TearDown() override { setFileCallHook({}); }

    test::TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
};

TEST_F(FaultInjectionTest, NoFailedCallEverLosesOrGarblesTheFile) {
    for (const Scenario& scenario : scenarios()) {
        const Bytes completed = test::completedResult(scenario.original, scenario.direction);
        test::writeBytes(path, scenario.original);
        const int calls = countFileCalls([&] { test::runAnsweringYes(path, scenario.direction); });
        ASSERT_GT(calls, 10) << scenario.name;

        for (const auto mode : test::kEveryFailureMode) {
            for (int failing = 1; failing <= calls; ++failing) {
                SCOPED_TRACE(testing::Message() << scenario.name << ", call " << failing << " of " << calls
                                                << test::describe(mode));
                test::writeBytes(path, scenario.original);
                failCall(failing, mode);
                const test::HeadCommandRun run = test::runAnsweringYes(path, scenario.direction);
                setFileCallHook({});

                ASSERT_FALSE(run.result) << "a failed call was reported as success";
                // What the user is told about the file must be true before anything else happens.
                if (says(run.failureText, "Файл не изменён")) {
                    EXPECT_EQ(test::readBytes(path), scenario.original) << run.failureText;
                }
                if (says(run.failureText, "полностью")) {
                    EXPECT_EQ(test::readBytes(path), completed) << run.failureText;
                }
                recoverDatabase(path);
                const Bytes settled = test::readBytes(path);
                EXPECT_TRUE(settled == scenario.original || settled == completed) << run.failureText;
                if (says(run.failureText, "Файл не изменён")) {
                    EXPECT_EQ(settled, scenario.original);
                }
                EXPECT_FALSE(test::anyJournalBeside(path));
            }
        }
    }
}

TEST_F(FaultInjectionTest, NoFailedCallDuringRecoveryLosesOrGarblesTheFile) {
    const Scenario scenario = scenarios()[0];
    const Bytes completed = test::completedResult(scenario.original, scenario.direction);
    // The head is written but the flush fails and so does putting the original back: the journal stays.
    const auto interrupt = [&] {
        test::writeBytes(path, scenario.original);
        setFileCallHook([&, writes = 0](FileOperation operation, const std::string& called) mutable {
            if (called == path && operation == FileOperation::Write) ++writes;
            return called == path && writes >= 1 && operation == FileOperation::Flush ? EIO : 0;
        });
        test::runAnsweringYes(path, scenario.direction);
        setFileCallHook({});
        ASSERT_TRUE(test::anyJournalBeside(path));
    };
    interrupt();
    const int calls = countFileCalls([&] { recoverDatabase(path); });
    ASSERT_GT(calls, 5);

    for (const auto mode : test::kEveryFailureMode) {
        for (int failing = 1; failing <= calls; ++failing) {
            SCOPED_TRACE(testing::Message() << "recovery call " << failing << " of " << calls);
            interrupt();
            failCall(failing, mode);
            EXPECT_ANY_THROW(recoverDatabase(path));
            setFileCallHook({});
            recoverDatabase(path);
            const Bytes settled = test::readBytes(path);
            EXPECT_TRUE(settled == scenario.original || settled == completed);
            EXPECT_FALSE(test::anyJournalBeside(path));
        }
    }
}

}  // namespace
}  // namespace kestravon
