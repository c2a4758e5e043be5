// The in-place calls of the library when the system fails at any of their file calls, alone or from then
// on: no failure is reported as success, what a call says became of the file is true, and the
// application's next call settles the file. Also what a call settles first: an interrupted command's
// journal, and a journal that belongs to another file.
#include <gtest/gtest.h>

#include <functional>

#include "FileCallFaults.h"
#include "HeadCommandRun.h"
#include "TestFiles.h"
#include "kestravon.h"
#include "platform/FileCallHook.h"
#include "platform/Utf8.h"
#include "protect/RunMarkerFile.h"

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

    test::TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
    const std::string key = toUtf8(test::faultTestKey());
    const Bytes plain = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const Bytes protectedPlain = test::completedResult(plain, HeadDirection::Protect);
    const Bytes withWrites = test::withTheProgramsWrites(plain);
    const Bytes protectedWithWrites = test::completedResult(withWrites, HeadDirection::Protect);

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
