/*
 * Exercises prepareMount from the key and path to the served database: when it is ready at once,
 * when it asks first, and when it throws whatever the answer would be. Each test puts a database
 * into a temporary folder, mounts it with a questioner that answers the same every time, and then
 * looks at the outcome, the questions asked or the bytes. The returned MountPreparation owns the
 * mounted database, so its lifetime decides how long the file stays locked.
 */
#include "mount/MountPreparation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "MountedTestFiles.h"
#include "ScriptedQuestions.h"
#include "protect/DatabaseRun.h"
#include "protect/HeadCommand.h"
#include "protect/HeadCommandError.h"
#include "protect/key/DerivedKey.h"
#include "protect/key/HexKeyToString.h"

namespace kestravon {
namespace {

using test::Bytes;

// Gives one fixed answer and records the kind of each question, so a test can tell an outcome
// reached by consent from one reached without asking.
class RecordedMountQuestions final : public MountQuestions {
public:
    explicit RecordedMountQuestions(bool answer) : answer_(answer) {}
    bool confirm(const MountQuestion& question) override {
        asked.push_back(question.kind);
        EXPECT_FALSE(question.databasePath.empty());
        return answer_;
    }
    // Grows over the whole test and is not cleared between mounts, so an expected list covers each
    // earlier call with the same object.
    std::vector<MountQuestion::Kind> asked;

private:
    bool answer_;
};

// GoogleTest builds a new fixture for each test, so the folder and both question records start
// empty.
class MountPreparationTest : public ::testing::Test {
protected:
    // Keeps the unprotected bytes in plain for later comparison, so it has to run before
    // readServed, which takes its length from them.
    std::string protectedCopyOf(const char* fixture) {
        plain = test::readBytes(test::testDataPath(fixture));
        return test::protectedFileOf(folder, plain, "db.mdb");
    }

    Bytes readServed(MountedDatabase& database) const {
        // The one spare byte makes a served file that is too long show up as a difference instead
        // of being cut to the expected length.
        Bytes bytes(plain.size() + 1);
        bytes.resize(database.read(0, bytes));
        return bytes;
    }

    test::TemporaryFolder folder;
    Bytes plain;
    RecordedMountQuestions no{false};
    RecordedMountQuestions yes{true};
};

TEST_F(MountPreparationTest, ARightKeyServesEachFixtureWithoutAQuestion) {
    for (const char* fixture : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        const std::string path = protectedCopyOf(fixture);
        // Goes out of scope at the end of each pass, which releases db.mdb before the next fixture
        // is written under the same name.
        MountPreparation prepared = prepareMount(path, DerivedKey(test::mountTestKey()), no);
        ASSERT_EQ(prepared.outcome, MountPreparation::Outcome::Ready) << fixture;
        EXPECT_TRUE(no.asked.empty()) << fixture;
        EXPECT_EQ(readServed(*prepared.database), plain) << fixture;
        EXPECT_EQ(prepared.folder, test::utf8Path(folder.path()));
        EXPECT_EQ(prepared.databaseName, "db.mdb");
    }
}

// The folder whose other files pass through, for a name as the user gives it.
TEST_F(MountPreparationTest, FindsTheFolderOfARelativeOrBareName) {
    std::filesystem::create_directory(folder / "sub");
    test::writeBytes(folder / "sub" / "db.mdb", test::protectedForm(test::readBytes(test::testDataPath("nwind.mdb"))));
    // The working directory belongs to the whole process. The destructor restores it even when a
    // failed ASSERT returns early, and does so before the fixture's temporary folder is destroyed.
    const struct BackAtTheEnd {
        std::filesystem::path folder = std::filesystem::current_path();
        ~BackAtTheEnd() { std::filesystem::current_path(folder); }
    } backAtTheEnd;
    std::filesystem::current_path(folder.path());
    for (const auto& [path, expectedFolder] : {std::pair{"sub/db.mdb", "sub"}, std::pair{"db.mdb", "."}}) {
        // Both passes reach the same file: "sub/db.mdb" from the outer folder gives the folder
        // "sub", and the bare "db.mdb" from inside sub gives ".".
        if (std::string(path) == "db.mdb") std::filesystem::current_path(folder / "sub");
        const MountPreparation prepared = prepareMount(path, DerivedKey(test::mountTestKey()), no);
        ASSERT_EQ(prepared.outcome, MountPreparation::Outcome::Ready) << path;
        EXPECT_EQ(prepared.folder, expectedFolder);
        EXPECT_EQ(prepared.databaseName, "db.mdb");
    }
}

TEST_F(MountPreparationTest, AWrongKeyIsQuestioned) {
    const std::string path = protectedCopyOf("nwind.mdb");
    // A well-formed key that does not belong to this file: it raises a question instead of an
    // exception, and the answer alone decides between Declined and Ready.
    const std::u16string otherKey = test::keyVector("ascii-units").keyText;
    EXPECT_EQ(prepareMount(path, DerivedKey(otherKey), no).outcome, MountPreparation::Outcome::Declined);
    EXPECT_EQ(no.asked, std::vector{MountQuestion::Kind::GivesUnusualFile});
    EXPECT_EQ(prepareMount(path, DerivedKey(otherKey), yes).outcome, MountPreparation::Outcome::Ready);
}

TEST_F(MountPreparationTest, AFileThatIsNotProtectedIsQuestioned) {
    const std::string path = test::utf8Path(folder.copyOf("nwind.mdb"));
    EXPECT_EQ(prepareMount(path, DerivedKey(test::mountTestKey()), no).outcome, MountPreparation::Outcome::Declined);
    EXPECT_EQ(no.asked, std::vector{MountQuestion::Kind::PlainFile});
}

TEST_F(MountPreparationTest, AccesssLockFileIsRefused) {
    const std::string path = protectedCopyOf("nwind.mdb");
    // An empty lock file is enough. Mounting with the questioner that agrees shows that consent
    // does not override the refusal.
    test::writeBytes(folder / "db.ldb", {});
    EXPECT_THROW(prepareMount(path, DerivedKey(test::mountTestKey()), yes), DatabaseInUseError);
}

// Protect, unprotect and a second mount all find the served database locked, until it is served no more.
TEST_F(MountPreparationTest, TheServedDatabaseStaysLocked) {
    const std::string path = protectedCopyOf("nwind.mdb");
    MountPreparation prepared = prepareMount(path, DerivedKey(test::mountTestKey()), no);
    ASSERT_EQ(prepared.outcome, MountPreparation::Outcome::Ready);
    // The lock also holds against a second mount from the same process, and agreeing to questions
    // does not get past it.
    EXPECT_THROW(prepareMount(path, DerivedKey(test::mountTestKey()), yes), DatabaseLockedError);
    test::ScriptedQuestions answerYes(true);
    for (const HeadDirection direction : {HeadDirection::Protect, HeadDirection::Unprotect}) {
        EXPECT_THROW(runHeadCommand(path, DerivedKey(test::mountTestKey()), direction, answerYes), DatabaseLockedError);
    }
    // Destroying the mounted database releases the lock, so the command refused above now
    // completes and gives back the plain bytes.
    prepared.database.reset();
    EXPECT_EQ(runHeadCommand(path, DerivedKey(test::mountTestKey()), HeadDirection::Unprotect, answerYes).outcome,
              HeadCommandResult::Outcome::Completed);
    EXPECT_EQ(test::readBytes(path), plain);
}

TEST_F(MountPreparationTest, ABadKeyTextIsRefused) {
    const std::string path = protectedCopyOf("nwind.mdb");
    // The whole expression is under test, so it holds whether building the key or preparing the
    // mount throws.
    EXPECT_THROW(prepareMount(path, DerivedKey(u"12 34"), yes), KeyTextError);
    EXPECT_TRUE(yes.asked.empty());
}

// A database that a run keeps plain for its program, or that an interrupted run left plain, is never served:
// its plain head would be deciphered into noise, and its writes enciphered into a plain file.
TEST_F(MountPreparationTest, ADatabaseThatARunLeftPlainIsNotServed) {
    const std::string path = protectedCopyOf("DateTestDatabase.mdb");
    {
        test::ScriptedQuestions answers(true);
        // The run lives only in this block. While it does, mounting reports a run in progress;
        // leaving the block without finishing the run leaves the file plain, and mounting then
        // reports an interrupted one.
        auto beginning = DatabaseRun::begin(path, DerivedKey(test::mountTestKey()), answers);
        ASSERT_TRUE(beginning.run);
        EXPECT_THROW(prepareMount(path, DerivedKey(test::mountTestKey()), yes), RunInProgressError);
    }
    EXPECT_THROW(prepareMount(path, DerivedKey(test::mountTestKey()), yes), InterruptedRunError);
    // Neither refused mount may have touched the file, which still holds the plain bytes that the
    // run left.
    EXPECT_EQ(test::readBytes(path), plain);
    EXPECT_TRUE(yes.asked.empty());
}

}  // namespace
}  // namespace kestravon
