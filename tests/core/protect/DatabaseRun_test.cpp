// A run and the marker it leaves: while it goes on every command refuses the database, which its program
// may lock as it likes; once it was interrupted, a command with the key protects the file again (never
// twice, and with a key it cannot confirm only when told yes), and every other one refuses it.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "platform/File.h"
#include "protect/CompanionFiles.h"
#include "protect/DatabaseRun.h"
#include "protect/HeadCommand.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadRecovery.h"
#include "protect/RekeyCommand.h"
#include "protect/RunMarkerFile.h"
#include "protect/key/DerivedKey.h"
#ifndef _WIN32
#include "RecordLockHolder.h"
#endif

namespace kestravon {
namespace {

using test::Bytes;
using Kind = HeadQuestion::Kind;

class DatabaseRunTest : public test::RunFixture {
protected:
    DatabaseRun begin() {
        auto beginning = DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes);
        EXPECT_EQ(beginning.outcome, DatabaseRun::Beginning::Outcome::Started);
        return std::move(*beginning.run);
    }

    HeadCommandResult protect(const std::u16string& key, test::ScriptedQuestions& answers) {
        return runHeadCommand(path, DerivedKey(key), HeadDirection::Protect, answers);
    }

    test::ScriptedQuestions no{false};
};

TEST_F(DatabaseRunTest, WhileARunGoesOnEveryCommandRefusesTheDatabase) {
    DatabaseRun run = begin();
    EXPECT_EQ(test::readBytes(path), plain);
    EXPECT_TRUE(runMarkerHeld(path));
    EXPECT_THROW(protect(test::faultTestKey(), yes), RunInProgressError);
    EXPECT_THROW(runHeadCommand(path, DerivedKey(test::faultTestKey()), HeadDirection::Unprotect, yes),
                 RunInProgressError);
    EXPECT_THROW(recoverDatabase(path), RunInProgressError);
    EXPECT_THROW(DatabaseRun::begin(path, DerivedKey(otherKey()), yes), RunKeyMismatchError)
        << "a run is joined with its own key only";
    EXPECT_THROW(runRekeyCommand(path, test::faultTestKey(), otherKey(), yes), RunInProgressError);
#ifndef _WIN32
    // The run holds no lock on the database that its program's own locks would meet.
    EXPECT_TRUE(test::anotherProcessCouldLock(path, test::RecordLockKind::Process));
    EXPECT_TRUE(test::anotherProcessCouldLock(path, test::RecordLockKind::OpenFile));
#endif
    EXPECT_EQ(test::readBytes(path), plain);
    test::writeAsTheProgram(path);

    EXPECT_EQ(run.finish(DerivedKey(test::faultTestKey()), yes), DatabaseRun::Ending::Protected);
    EXPECT_TRUE(yes.asked().empty());
    EXPECT_EQ(test::readBytes(path), protectedEnd);
    EXPECT_FALSE(markerBeside());
    EXPECT_FALSE(test::anyJournalBeside(path));
}

TEST_F(DatabaseRunTest, AnInterruptedRunsFileIsProtectedAgainOnlyWithTheKey) {
    test::interruptRunOf(path);
    ASSERT_FALSE(runMarkerHeld(path));
    EXPECT_THROW(recoverDatabase(path), InterruptedRunError);
    EXPECT_THROW(runHeadCommand(path, DerivedKey(test::faultTestKey()), HeadDirection::Unprotect, yes),
                 InterruptedRunError);
    EXPECT_THROW(runRekeyCommand(path, test::faultTestKey(), otherKey(), yes), InterruptedRunError)
        << "re-keying a plain file would encipher it";
    EXPECT_EQ(test::readBytes(path), withWrites);
    EXPECT_TRUE(markerBeside());

    const HeadCommandResult result = protect(test::faultTestKey(), no);
    EXPECT_EQ(result.outcome, HeadCommandResult::Outcome::Completed);
    EXPECT_TRUE(result.protectedAfterRun);
    EXPECT_TRUE(no.asked().empty()) << "the protect of a plain file asked";
    EXPECT_EQ(test::readBytes(path), protectedEnd);
    EXPECT_FALSE(markerBeside());
}

TEST_F(DatabaseRunTest, AKeyThatFitsNoPartOfTheHeadIsQuestioned) {
    test::interruptRunOf(path);
    const HeadCommandResult declined = protect(otherKey(), no);
    EXPECT_EQ(declined.outcome, HeadCommandResult::Outcome::Declined);
    EXPECT_EQ(no.askedKinds(), std::vector<Kind>{Kind::ProtectAfterRunWithUnconfirmedKey});
    EXPECT_EQ(test::readBytes(path), withWrites);
    EXPECT_TRUE(markerBeside());

    const HeadCommandResult accepted = protect(otherKey(), yes);
    EXPECT_TRUE(accepted.protectedAfterRun);
    Bytes expected = withWrites;
    ProtectedHead head{};
    std::copy_n(expected.begin(), kProtectedHeadSize, head.begin());
    cipherHead(head, DerivedKey(otherKey()));
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(test::readBytes(path), expected);
    EXPECT_FALSE(markerBeside());
}

// A marker beside a file that is protected already is left over and only goes: the file as the run found
// it (a backup put back, or a run stopped before its unprotect), or one protected since by other means with
// the key given, which protecting once more would unprotect.
TEST_F(DatabaseRunTest, AFileThatIsProtectedAlreadyIsNeverEncipheredAgain) {
    test::interruptRunOf(path);
    test::writeBytes(path, protectedStart);
    EXPECT_FALSE(recoverDatabase(path));
    EXPECT_FALSE(markerBeside());

    test::interruptRunOf(path);
    test::writeBytes(path, protectedEnd);
    EXPECT_THROW(recoverDatabase(path), InterruptedRunError) << "without the key the file cannot be told";
    const HeadCommandResult result = protect(test::faultTestKey(), no);
    EXPECT_FALSE(result.protectedAfterRun);
    EXPECT_EQ(result.outcome, HeadCommandResult::Outcome::Declined);
    EXPECT_EQ(no.askedKinds(), std::vector<Kind>{Kind::ProtectUnusualFile});
    EXPECT_EQ(test::readBytes(path), protectedEnd);
    EXPECT_FALSE(markerBeside());
}

TEST_F(DatabaseRunTest, AMarkerThatIsNotThisFilesIsRefusedWithNothingChanged) {
    const std::string marker = runMarkerPathFor(path);
    const struct {
        const char* what;
        std::function<void()> arrange;
        UnusableRunMarkerError::Reason reason;
    } cases[] = {
        {"damaged", [&] { test::writeBytes(marker, test::patternBytes(4164, 3)); },
         UnusableRunMarkerError::Reason::Damaged},
        {"a folder", [&] { std::filesystem::create_directory(marker); },
         UnusableRunMarkerError::Reason::NotOrdinaryFile},
        {"another file's",
         [&] {
             const std::string other = (folder / "other.mdb").string();
             test::writeBytes(other, protectedStart);
             test::interruptRunOf(other);
             std::filesystem::copy_file(runMarkerPathFor(other), marker);
         },
         UnusableRunMarkerError::Reason::OtherFile},
        {"of a file replaced since",
         [&] {
             test::interruptRunOf(path);
             const auto copy = folder / "copy.mdb";
             std::filesystem::copy_file(path, copy);
             std::filesystem::rename(copy, path);
         },
         UnusableRunMarkerError::Reason::OtherFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeBytes(path, protectedStart);
        c.arrange();
        const Bytes before = test::readBytes(path);
        for (const auto& command : std::vector<std::function<void()>>{
                 [&] { recoverDatabase(path); }, [&] { protect(test::faultTestKey(), yes); },
                 [&] { DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes); }}) {
            try {
                command();
                ADD_FAILURE() << "the marker was taken";
            } catch (const UnusableRunMarkerError& failure) {
                EXPECT_EQ(failure.reason(), c.reason);
                EXPECT_EQ(failure.path(), marker);
            }
        }
        EXPECT_EQ(test::readBytes(path), before);
        EXPECT_TRUE(std::filesystem::exists(marker));
        std::filesystem::remove_all(marker);
    }
}

TEST_F(DatabaseRunTest, AMarkerThatWasNeverFinishedOnlyGoes) {
    test::writeBytes(path, plain);
    test::writeBytes(unfinishedRunMarkerPathFor(path), {1, 2, 3});
    EXPECT_EQ(protect(test::faultTestKey(), yes).outcome, HeadCommandResult::Outcome::Completed);
    EXPECT_EQ(test::readBytes(path), protectedStart);
    EXPECT_FALSE(std::filesystem::exists(unfinishedRunMarkerPathFor(path)));
}

// A compacted copy comes plain, a backup put back may come protected: either ends protected, once.
TEST_F(DatabaseRunTest, TheEndOfARunProtectsTheFileThatAProgramPutInTheDatabasesPlace) {
    for (const Bytes* putInItsPlace : {&withWrites, &protectedEnd}) {
        test::writeBytes(path, protectedStart);
        DatabaseRun run = begin();
        const auto other = folder / "other.mdb";
        test::writeBytes(other, *putInItsPlace);
        std::filesystem::rename(other, path);
        EXPECT_EQ(run.finish(DerivedKey(test::faultTestKey()), yes), DatabaseRun::Ending::Protected);
        EXPECT_TRUE(yes.asked().empty());
        EXPECT_EQ(test::readBytes(path), protectedEnd);
        EXPECT_FALSE(markerBeside());
    }
}

TEST_F(DatabaseRunTest, TheEndOfARunWhoseDatabaseIsGoneTakesItsMarkerAway) {
    DatabaseRun run = begin();
    std::filesystem::remove(path);
    EXPECT_EQ(run.finish(DerivedKey(test::faultTestKey()), yes), DatabaseRun::Ending::DatabaseGone);
    EXPECT_FALSE(markerBeside());
}

TEST_F(DatabaseRunTest, ARunThatDoesNotBeginLeavesNoMarker) {
    test::writeBytes(path, plain);
    const auto declined = DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), no);
    EXPECT_EQ(declined.outcome, DatabaseRun::Beginning::Outcome::Declined);
    EXPECT_EQ(no.askedKinds(), std::vector<Kind>{Kind::UnprotectPlainFile});

    test::interruptProtectOf(path, plain, 4096);
    const auto recovered = DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes);
    EXPECT_EQ(recovered.outcome, DatabaseRun::Beginning::Outcome::Recovered);
    EXPECT_EQ(test::readBytes(path), plain);
    EXPECT_FALSE(markerBeside());
    EXPECT_FALSE(test::anyJournalBeside(path));
}

}  // namespace
}  // namespace kestravon
