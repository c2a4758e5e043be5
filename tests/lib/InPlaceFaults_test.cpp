// The in-place calls of the library when the system fails at any of their file calls, alone or from then
// on: no failure is reported as success, what a call says became of the file is true, and the
// application's next call settles the file; a re-keying leaves it protected with the old key or the new
// one, byte for byte, and says which. Also what a call settles first: an interrupted command's journal,
// and a journal that belongs to another file.
#include <gtest/gtest.h>

#include <functional>

#include "FileCallFaults.h"
#include "HeadCommandRun.h"
#include "TestFiles.h"
#include "kestravon.h"
#include "platform/FileCallHook.h"
#include "platform/Utf8.h"
#include "protect/CompanionFiles.h"

namespace kestravon {
namespace {

using test::Bytes;

struct CallResult {
    kestravon_status status;
    kestravon_file_state state;
    kestravon_journal_problem problem;
};

// What the scenarios below reach as they like: the calls, the file and what it may hold.
class InPlaceTest : public ::testing::Test {
public:
    CallResult protect() { return call(kestravon_protect_utf8); }
    CallResult unprotect() { return call(kestravon_unprotect_utf8); }
    CallResult rekey() {
        CallResult result{};
        result.status = kestravon_rekey_utf8(path.c_str(), 0, key.data(), key.size(), newKey.data(), newKey.size(),
                                             &result.state, &result.problem, nullptr, nullptr, nullptr);
        return result;
    }
    CallResult recover() {
        CallResult result{};
        result.status = kestravon_recover(path.c_str(), &result.state, &result.problem, nullptr);
        return result;
    }

    // As an application calls again after an interrupted command was settled instead.
    CallResult untilItsOwnWorkRan(const std::function<CallResult()>& call) {
        CallResult result = call();
        if (result.status == KESTRAVON_SETTLED_INTERRUPTED) result = call();
        return result;
    }

    // As an application protects at its end: once a call says that the file is protected, it is done.
    void protectAsAnApplicationDoes() {
        CallResult result = protect();
        for (int again = 0;
             result.status == KESTRAVON_SETTLED_INTERRUPTED && result.state != KESTRAVON_FILE_PROTECTED && again < 2;
             ++again) {
            result = protect();
        }
        EXPECT_EQ(result.state, KESTRAVON_FILE_PROTECTED);
        EXPECT_TRUE(result.status == KESTRAVON_OK || result.status == KESTRAVON_SETTLED_INTERRUPTED) << result.status;
    }

    // As an application changes the key: once a call says that the file has the new key, it is done.
    void rekeyAsAnApplicationDoes() {
        CallResult result = rekey();
        for (int again = 0; result.status == KESTRAVON_SETTLED_INTERRUPTED &&
                            result.state != KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY && again < 2;
             ++again) {
            result = rekey();
        }
        EXPECT_EQ(result.state, KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY);
        EXPECT_TRUE(result.status == KESTRAVON_OK || result.status == KESTRAVON_SETTLED_INTERRUPTED) << result.status;
    }

    test::TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
    const std::string key = toUtf8(test::faultTestKey());
    const std::string newKey = toUtf8(test::faultTestNewKey());
    const Bytes plain = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes protectedPlain = test::completedResult(plain, HeadDirection::Protect);
    const Bytes withWrites = test::withTheProgramsWrites(plain);
    const Bytes protectedWithWrites = test::completedResult(withWrites, HeadDirection::Protect);
    const Bytes protectedWithNewKey = test::completedResult(protectedPlain, HeadDirection::Rekey);

private:
    using InPlace = kestravon_status (*)(const char*, unsigned, const char*, size_t, kestravon_file_state*,
                                         kestravon_journal_problem*, size_t*, int*);
    CallResult call(InPlace function) {
        CallResult result{};
        result.status =
            function(path.c_str(), 0, key.data(), key.size(), &result.state, &result.problem, nullptr, nullptr);
        return result;
    }
};

TEST_F(InPlaceTest, AnInterruptedCommandIsSettledFirstAndSaysWhatTheFileIsNow) {
    test::interruptProtectOf(path, plain, 30720);
    const CallResult settled = unprotect();
    EXPECT_EQ(settled.status, KESTRAVON_SETTLED_INTERRUPTED);
    EXPECT_EQ(settled.state, KESTRAVON_FILE_PLAIN);
    EXPECT_EQ(test::readBytes(path), plain);
    EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(path)));

    test::interruptProtectOf(path, plain, kProtectedHeadSize);
    const CallResult recovered = recover();
    EXPECT_EQ(recovered.status, KESTRAVON_OK);
    EXPECT_EQ(recovered.state, KESTRAVON_FILE_PROTECTED);
    EXPECT_EQ(test::readBytes(path), protectedPlain);

    test::interruptProtectOf(path, plain, 4096);
    const auto copy = folder / "copy.mdb";
    std::filesystem::copy_file(path, copy);
    std::filesystem::rename(copy, path);
    const Bytes replaced = test::readBytes(path);
    const CallResult refused = protect();
    EXPECT_EQ(refused.status, KESTRAVON_ERROR_JOURNAL_UNUSABLE);
    EXPECT_EQ(refused.problem, KESTRAVON_JOURNAL_OTHER_FILE);
    EXPECT_EQ(refused.state, KESTRAVON_FILE_UNCHANGED);
    EXPECT_EQ(test::readBytes(path), replaced);
}

TEST_F(InPlaceTest, AnInterruptedRekeyIsSettledFirstAndSaysWhichKeyTheFileHas) {
    test::interruptCommandOf(path, protectedPlain, HeadDirection::Rekey, 4096);
    const CallResult undone = rekey();
    EXPECT_EQ(undone.status, KESTRAVON_SETTLED_INTERRUPTED);
    EXPECT_EQ(undone.state, KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY);
    EXPECT_EQ(test::readBytes(path), protectedPlain);
    const CallResult again = rekey();
    EXPECT_EQ(again.status, KESTRAVON_OK);
    EXPECT_EQ(again.state, KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY);
    EXPECT_EQ(test::readBytes(path), protectedWithNewKey);

    test::interruptCommandOf(path, protectedPlain, HeadDirection::Rekey, kProtectedHeadSize);
    const CallResult finished = rekey();
    EXPECT_EQ(finished.status, KESTRAVON_SETTLED_INTERRUPTED);
    EXPECT_EQ(finished.state, KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY);
    EXPECT_EQ(test::readBytes(path), protectedWithNewKey);
    EXPECT_FALSE(test::anyJournalBeside(path));

    // The other calls, and recovery without a key, say it the same way.
    test::interruptCommandOf(path, protectedPlain, HeadDirection::Rekey, kProtectedHeadSize);
    const CallResult recovered = recover();
    EXPECT_EQ(recovered.status, KESTRAVON_OK);
    EXPECT_EQ(recovered.state, KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY);
    EXPECT_EQ(test::readBytes(path), protectedWithNewKey);
    test::interruptCommandOf(path, protectedPlain, HeadDirection::Rekey, 512);
    const CallResult settledByUnprotect = unprotect();
    EXPECT_EQ(settledByUnprotect.status, KESTRAVON_SETTLED_INTERRUPTED);
    EXPECT_EQ(settledByUnprotect.state, KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY);
    EXPECT_EQ(test::readBytes(path), protectedPlain);

    // An interrupted protect that a re-keying settles says so as the other calls do.
    test::interruptProtectOf(path, plain, 30720);
    const CallResult protectUndone = rekey();
    EXPECT_EQ(protectUndone.status, KESTRAVON_SETTLED_INTERRUPTED);
    EXPECT_EQ(protectUndone.state, KESTRAVON_FILE_PLAIN);
    EXPECT_EQ(test::readBytes(path), plain);
}

// At every file call of a re-keying that fails, alone or with every call after it: the call says what the file
// holds, recovery without a key leaves it protected with the old key or the new one, byte for byte, and says
// which, and the application's next re-keying ends with the new key.
TEST_F(InPlaceTest, ARekeyThatFailsAtAnyFileCallLeavesTheOldKeyOrTheNewOneAndSaysWhich) {
    test::writeBytes(path, protectedPlain);
    const int calls = test::countFileCalls([&] { EXPECT_EQ(rekey().status, KESTRAVON_OK); });
    ASSERT_GT(calls, 5);
    for (const auto mode : test::kEveryFailureMode) {
        for (int failing = 1; failing <= calls; ++failing) {
            SCOPED_TRACE(testing::Message() << "call " << failing << " of " << calls << test::describe(mode));
            test::writeBytes(path, protectedPlain);
            const CallResult failed = [&] {
                const auto failingHook = test::failCall(failing, mode);
                return rekey();
            }();
            EXPECT_NE(failed.status, KESTRAVON_OK) << "a failed call was reported as success";
            const Bytes afterCall = test::readBytes(path);
            switch (failed.state) {
                case KESTRAVON_FILE_UNCHANGED:
                case KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY: EXPECT_EQ(afterCall, protectedPlain); break;
                case KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY: EXPECT_EQ(afterCall, protectedWithNewKey); break;
                case KESTRAVON_FILE_INTERRUPTED: EXPECT_TRUE(test::anyJournalBeside(path)); break;
                case KESTRAVON_FILE_PROTECTED:
                case KESTRAVON_FILE_PLAIN: ADD_FAILURE() << "a re-keying said the file is " << failed.state; break;
            }

            const CallResult recovered = recover();
            EXPECT_EQ(recovered.status, KESTRAVON_OK);
            const Bytes settled = test::readBytes(path);
            EXPECT_TRUE(settled == protectedPlain || settled == protectedWithNewKey);
            if (recovered.state == KESTRAVON_FILE_UNCHANGED) {
                EXPECT_EQ(settled, afterCall);
            } else {
                // A journal that the failed call left settles as the call said: an unchanged file keeps its old
                // key, and only a head that may be half written may go either way.
                if (failed.state != KESTRAVON_FILE_INTERRUPTED) {
                    EXPECT_EQ(recovered.state, failed.state == KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY
                                                   ? KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY
                                                   : KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY);
                }
                EXPECT_TRUE(recovered.state == KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY ||
                            recovered.state == KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY)
                    << recovered.state;
                EXPECT_EQ(settled, recovered.state == KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY ? protectedWithNewKey
                                                                                            : protectedPlain);
            }
            EXPECT_FALSE(test::anyJournalBeside(path));

            if (settled == protectedPlain) rekeyAsAnApplicationDoes();
            EXPECT_EQ(test::readBytes(path), protectedWithNewKey);
            EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(path)));
        }
    }
}

struct Scenario {
    const char* name;
    std::function<void(InPlaceTest&)> arrange;  // the file before the call
    std::function<CallResult(InPlaceTest&)> call;
    std::function<void(InPlaceTest&)> settle;     // what the application does next, after which...
    std::function<Bytes(InPlaceTest&)> settled;   // ...the file holds this
    std::function<void(InPlaceTest&)> undo = {};  // after a call that did not fail, what ends it
};

class InPlaceFaultsTest : public InPlaceTest, public ::testing::WithParamInterface<Scenario> {
protected:
    // The file as the call says it left it.
    void expectTrue(const CallResult& result, const Bytes& before) {
        switch (result.state) {
            case KESTRAVON_FILE_UNCHANGED: EXPECT_EQ(test::readBytes(path), before); break;
            case KESTRAVON_FILE_PROTECTED:
                EXPECT_TRUE(test::readBytes(path) == protectedPlain || test::readBytes(path) == protectedWithWrites);
                break;
            case KESTRAVON_FILE_PLAIN:
                EXPECT_TRUE(test::readBytes(path) == plain || test::readBytes(path) == withWrites);
                break;
            case KESTRAVON_FILE_INTERRUPTED: EXPECT_TRUE(test::anyJournalBeside(path)); break;
            case KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY:
            case KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY:
                ADD_FAILURE() << "no re-keying was asked for, yet the call said " << result.state;
                break;
        }
    }
};

TEST_P(InPlaceFaultsTest, NoFailedCallIsTakenForSuccessOrSaysWhatIsNotSo) {
    const Scenario& scenario = GetParam();
    scenario.arrange(*this);
    const int calls = test::countFileCalls([&] { EXPECT_EQ(scenario.call(*this).status, KESTRAVON_OK); });
    ASSERT_GT(calls, 5);
    if (scenario.undo) scenario.undo(*this);
    for (const auto mode : test::kEveryFailureMode) {
        for (int failing = 1; failing <= calls; ++failing) {
            SCOPED_TRACE(testing::Message() << "call " << failing << " of " << calls << test::describe(mode));
            scenario.arrange(*this);
            const Bytes before = test::readBytes(path);
            const CallResult result = [&] {
                const auto failingHook = test::failCall(failing, mode);
                return scenario.call(*this);
            }();
            EXPECT_NE(result.status, KESTRAVON_OK) << "a failed call was reported as success";
            expectTrue(result, before);
            scenario.settle(*this);
            EXPECT_EQ(test::readBytes(path), scenario.settled(*this));
            EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(path)));
            EXPECT_FALSE(test::anyJournalBeside(path));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryCall, InPlaceFaultsTest,
    ::testing::Values(
        Scenario{"ProtectAPlainDatabase", [](InPlaceTest& t) { test::writeBytes(t.path, t.plain); },
                 [](InPlaceTest& t) { return t.protect(); }, [](InPlaceTest& t) { t.protectAsAnApplicationDoes(); },
                 [](InPlaceTest& t) { return t.protectedPlain; }},
        Scenario{"UnprotectAtTheStart", [](InPlaceTest& t) { test::writeBytes(t.path, t.protectedPlain); },
                 [](InPlaceTest& t) { return t.unprotect(); },
                 [](InPlaceTest& t) {
                     // The application starts again, works and ends.
                     EXPECT_EQ(t.untilItsOwnWorkRan([&] { return t.unprotect(); }).status, KESTRAVON_OK);
                     EXPECT_EQ(test::readBytes(t.path), t.plain);
                     EXPECT_EQ(t.protect().status, KESTRAVON_OK);
                 },
                 [](InPlaceTest& t) { return t.protectedPlain; },
                 [](InPlaceTest& t) { EXPECT_EQ(t.protect().status, KESTRAVON_OK); }},
        Scenario{"ProtectAtTheEnd",
                 [](InPlaceTest& t) {
                     test::writeBytes(t.path, t.protectedPlain);
                     ASSERT_EQ(t.unprotect().status, KESTRAVON_OK);
                     test::writeAsTheProgram(t.path);
                 },
                 [](InPlaceTest& t) { return t.protect(); }, [](InPlaceTest& t) { t.protectAsAnApplicationDoes(); },
                 [](InPlaceTest& t) { return t.protectedWithWrites; }},
        Scenario{"ProtectAfterAnInterruptedRun",
                 [](InPlaceTest& t) {
                     test::writeBytes(t.path, t.protectedPlain);
                     test::interruptRunOf(t.path);
                 },
                 [](InPlaceTest& t) { return t.protect(); }, [](InPlaceTest& t) { t.protectAsAnApplicationDoes(); },
                 [](InPlaceTest& t) { return t.protectedWithWrites; }},
        Scenario{"RecoverAnInterruptedProtect", [](InPlaceTest& t) { test::interruptProtectOf(t.path, t.plain, 4096); },
                 [](InPlaceTest& t) { return t.recover(); },
                 [](InPlaceTest& t) { EXPECT_EQ(t.recover().status, KESTRAVON_OK); },
                 [](InPlaceTest& t) { return t.plain; }}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestravon
