// A run that several programs are in at once: the first one in unprotects the database, the others join it
// with the run's key and leave the plain file as it is, and only the last one out protects it again; a run
// that nobody is in any more is protected first by the next one to begin; Access's lock file, held, keeps
// the file plain at the end; a marker of an earlier Kestravon is settled as it always was.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "platform/File.h"
#include "protect/CompanionFiles.h"
#include "protect/DatabaseRun.h"
#include "protect/HeadCommand.h"
#include "protect/HeadCommandError.h"
#include "protect/InterruptedRun.h"
#include "protect/RunMarkerFile.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {
namespace {

using test::Bytes;
using Outcome = DatabaseRun::Beginning::Outcome;
using Ending = DatabaseRun::Ending;

class SharedRunTest : public test::RunFixture {
protected:
    DatabaseRun begin(Outcome expected, const std::u16string& key = test::faultTestKey()) {
        auto beginning = DatabaseRun::begin(path, DerivedKey(key), yes);
        EXPECT_EQ(beginning.outcome, expected);
        return std::move(*beginning.run);
    }
    Ending finish(DatabaseRun& run) { return run.finish(DerivedKey(test::faultTestKey()), yes); }

    Bytes markerBytes() const { return test::readBytes(runMarkerPathFor(path)); }
};

TEST_F(SharedRunTest, TheFirstInUnprotectsTheOthersJoinAndTheLastOutProtects) {
    DatabaseRun first = begin(Outcome::Started);
    test::writeAsTheProgram(path);
    const Bytes marker = markerBytes();
    DatabaseRun second = begin(Outcome::Joined);
    DatabaseRun third = begin(Outcome::Joined);
    EXPECT_TRUE(yes.asked().empty()) << "a join asked";
    EXPECT_EQ(test::readBytes(path), withWrites) << "a join wrote";
    EXPECT_EQ(markerBytes(), marker);
    EXPECT_THROW(runHeadCommand(path, DerivedKey(test::faultTestKey()), HeadDirection::Protect, yes),
                 RunInProgressError);

    for (DatabaseRun* leaving : {&second, &first}) {
        EXPECT_EQ(finish(*leaving), Ending::OthersStillIn);
        EXPECT_FALSE(leaving->isIn());
        EXPECT_EQ(test::readBytes(path), withWrites);
        EXPECT_TRUE(runMarkerHeld(path)) << "the one still in does not count";
    }
    EXPECT_EQ(finish(third), Ending::Protected);
    EXPECT_EQ(test::readBytes(path), protectedEnd);
    EXPECT_FALSE(markerBeside());
    EXPECT_FALSE(test::anyJournalBeside(path));
}

TEST_F(SharedRunTest, AKeyThatIsNotTheRunsJoinsNothingAndChangesNothing) {
    DatabaseRun first = begin(Outcome::Started);
    test::writeAsTheProgram(path);
    const Bytes marker = markerBytes();
    EXPECT_THROW(DatabaseRun::begin(path, DerivedKey(otherKey()), yes), RunKeyMismatchError);
    // The file as a run keeps it is plain: one that is not (here its head the protected one again) is not
    // taken for the run's, whatever the key.
    test::writeBytes(path, protectedEnd);
    EXPECT_THROW(DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes), RunKeyMismatchError);
    EXPECT_EQ(test::readBytes(path), protectedEnd);
    EXPECT_EQ(markerBytes(), marker);
    EXPECT_TRUE(yes.asked().empty());

    test::writeBytes(path, withWrites);
    EXPECT_EQ(finish(first), Ending::Protected) << "the one refused left something in";
    EXPECT_EQ(test::readBytes(path), protectedEnd);
}

TEST_F(SharedRunTest, ARunThatNobodyIsInAnyMoreIsProtectedFirstThenBegunAnew) {
    {
        DatabaseRun first = begin(Outcome::Started);
        DatabaseRun second = begin(Outcome::Joined);
        test::writeAsTheProgram(path);
    }  // both end as killed programs end: without a word
    EXPECT_FALSE(runMarkerHeld(path));
    EXPECT_EQ(runStateOf(path), RunState::LeftPlain);
    EXPECT_EQ(test::readBytes(path), withWrites);

    auto beginning = DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes);
    ASSERT_EQ(beginning.outcome, Outcome::Started);
    EXPECT_TRUE(beginning.protectedAfterRun);
    EXPECT_TRUE(yes.asked().empty());
    EXPECT_EQ(test::readBytes(path), withWrites);
    EXPECT_EQ(finish(*beginning.run), Ending::Protected);
    EXPECT_EQ(test::readBytes(path), protectedEnd);
    EXPECT_FALSE(markerBeside());
}

// Access has the database open as long as it holds its lock file; one that it left behind when it ended
// does not count.
TEST_F(SharedRunTest, TheLastOneOutLeavesTheFilePlainWhileAccessHoldsItsLockFile) {
    const std::string lockFile = (folder / "db.ldb").string();
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "left behind");
        test::writeBytes(path, protectedStart);
        DatabaseRun run = begin(Outcome::Started);
        test::writeBytes(lockFile, Bytes(64, 0));
        File access = File::open(lockFile, File::Access::ReadWrite);
        if (held) {
            ASSERT_TRUE(access.tryLockExclusive());
        }
        EXPECT_EQ(finish(run), held ? Ending::OthersStillIn : Ending::Protected);
        EXPECT_EQ(test::readBytes(path), held ? plain : protectedStart);
        EXPECT_EQ(markerBeside(), held);
        access.close();
        std::filesystem::remove(lockFile);
        if (held) {
            // Nobody is in the run once Access has closed the database: the next command settles it.
            EXPECT_EQ(runStateOf(path), RunState::LeftPlain);
            EXPECT_TRUE(protectAfterInterruptedRunOf(path, DerivedKey(test::faultTestKey()), yes));
            EXPECT_EQ(test::readBytes(path), protectedStart);
        }
    }
}

// An earlier Kestravon's run held its marker as a whole and knew no one joining it: while it goes on it is
// waited for as every other command waits; once it was interrupted it is settled as it always was.
TEST_F(SharedRunTest, AMarkerOfAnEarlierVersionIsNeverJoined) {
    test::writeBytes(path, plain);
    RunMarker earlier = runMarkerFor(File::open(path, File::Access::Read).identity(), plain.size(), [&] {
        ProtectedHead head{};
        std::copy_n(protectedStart.begin(), kProtectedHeadSize, head.begin());
        return head;
    }());
    earlier.version = 1;
    {
        File held = File::createNewHeld(runMarkerPathFor(path), 0600);
        const auto bytes = encodeRunMarker(earlier);
        held.writeAt(0, bytes);
        EXPECT_TRUE(runMarkerHeld(path));
        EXPECT_THROW(DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes), RunInProgressError);
        EXPECT_THROW(runHeadCommand(path, DerivedKey(test::faultTestKey()), HeadDirection::Protect, yes),
                     RunInProgressError);
        EXPECT_EQ(test::readBytes(path), plain);
    }
    EXPECT_EQ(runStateOf(path), RunState::LeftPlain);
    auto beginning = DatabaseRun::begin(path, DerivedKey(test::faultTestKey()), yes);
    ASSERT_EQ(beginning.outcome, Outcome::Started);
    EXPECT_TRUE(beginning.protectedAfterRun);
    File database = File::open(path, File::Access::Read);
    EXPECT_EQ(readRunMarker(database)->version, kSharedRunMarkerVersion);
    EXPECT_EQ(finish(*beginning.run), Ending::Protected);
    EXPECT_EQ(test::readBytes(path), protectedStart);
}

}  // namespace
}  // namespace kestravon
