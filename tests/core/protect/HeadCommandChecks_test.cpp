// The questions and refusals with which a head command keeps a user from damaging a database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "TestFiles.h"
#include "platform/File.h"
#include "platform/FileCallHook.h"
#include "protect/CompanionFiles.h"
#include "protect/FailureText.h"
#include "protect/HeadCommand.h"
#include "protect/HeadRecovery.h"
#ifndef _WIN32
#include "RecordLockHolder.h"
#endif

namespace kestravon {
namespace {

using test::Bytes;
using Kind = HeadQuestion::Kind;

// The weak-key question tells these keys apart: protecting with the first asks nothing about the
// key, protecting with the second does. The third plays the wrong key when a file protected with
// the first is unprotected.
const std::u16string& strongKey() { return test::keyVector("cyrillic-exact").keyText; }
const std::u16string& weakKey() { return test::keyVector("old-generator-style").keyText; }
const std::u16string& otherStrongKey() { return test::keyVector("ascii-units").keyText; }

class HeadCommandChecksTest : public ::testing::Test {
protected:
    // Protects a fresh copy by running the command itself, with strongKey(), so that key is the
    // right one for undoing it. The outcome is not looked at here; the table rows that use the
    // copy depend on it being protected.
    std::string protectedCopy(const char* fixture) {
        const std::string path = folder.copyOf(fixture).string();
        test::ScriptedQuestions yes;
        runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes);
        return path;
    }

    // Each test gets a folder of its own, so what one test leaves beside a database cannot reach
    // another, and a test may count the folder's entries.
    test::TemporaryFolder folder;
};

// Each row runs the command once with every answer no and once with every answer yes. The first
// run shows that a no stops it before anything is written, the second shows the full list of
// questions in their order.
TEST_F(HeadCommandChecksTest, WhatIsAskedBeforeWriting) {
    const std::string plain = folder.copyOf("nwind.mdb").string();
    const std::string plainAce = folder.copyOf("ASampleDatabase.accdb").string();
    const std::string protectedFile = protectedCopy("DateTestDatabase.mdb");
    const std::string notAccess = (folder / "notes.mdb").string();
    // At 70000 bytes the file is longer than the 65536-byte head, so its contents alone draw a
    // question, not its length.
    test::writeBytes(notAccess, test::patternBytes(70000));
    // The start of a plain database, cut short; an empty file; a short file of another kind.
    const std::string shortPlain = (folder / "short.mdb").string();
    const Bytes plainBytes = test::readBytes(plain);
    // These 4096 bytes still begin like a plain database, so the length is the one thing asked
    // about. The empty file and the 5000 pattern bytes below draw the unusual-file question as
    // well.
    test::writeBytes(shortPlain, Bytes(plainBytes.begin(), plainBytes.begin() + 4096));
    const std::string empty = (folder / "empty.mdb").string();
    test::writeBytes(empty, {});
    const std::string shortNotAccess = (folder / "short-notes.mdb").string();
    test::writeBytes(shortNotAccess, test::patternBytes(5000));
    // The kinds in asked stand in the order the command must put them: unusual contents first,
    // then the short length, then the weak key.
    const struct {
        const char* what;
        std::string path;
        std::u16string key;
        HeadDirection direction;
        std::vector<Kind> asked;
    } cases[] = {
        {"protect a plain file", plain, strongKey(), HeadDirection::Protect, {}},
        {"protect a plain .accdb", plainAce, strongKey(), HeadDirection::Protect, {}},
        {"protect a protected file", protectedFile, strongKey(), HeadDirection::Protect, {Kind::ProtectUnusualFile}},
        {"protect another file", notAccess, strongKey(), HeadDirection::Protect, {Kind::ProtectUnusualFile}},
        {"protect with a weak key", plain, weakKey(), HeadDirection::Protect, {Kind::ProtectWithWeakKey}},
        {"protect with the shortest key", plain, u"7F1", HeadDirection::Protect, {Kind::ProtectWithWeakKey}},
        {"both", notAccess, weakKey(), HeadDirection::Protect, {Kind::ProtectUnusualFile, Kind::ProtectWithWeakKey}},
        {"protect a short file", shortPlain, strongKey(), HeadDirection::Protect, {Kind::ProtectShortFile}},
        {"protect an empty file",
         empty,
         strongKey(),
         HeadDirection::Protect,
         {Kind::ProtectUnusualFile, Kind::ProtectShortFile}},
        {"every question",
         shortNotAccess,
         weakKey(),
         HeadDirection::Protect,
         {Kind::ProtectUnusualFile, Kind::ProtectShortFile, Kind::ProtectWithWeakKey}},
        {"unprotect with the right key", protectedFile, strongKey(), HeadDirection::Unprotect, {}},
        {"unprotect with the wrong key",
         protectedFile,
         otherStrongKey(),
         HeadDirection::Unprotect,
         {Kind::UnprotectGivesUnusualFile}},
        {"unprotect a plain file", plain, strongKey(), HeadDirection::Unprotect, {Kind::UnprotectPlainFile}},
        {"unprotect another file", notAccess, strongKey(), HeadDirection::Unprotect, {Kind::UnprotectGivesUnusualFile}},
    };
    // Several rows share a file, so each pass has to leave it byte for byte as it found it, or the
    // questions of later rows would change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = test::readBytes(c.path);
        test::ScriptedQuestions no(false);
        const HeadCommandResult result = runHeadCommand(c.path, DerivedKey(c.key), c.direction, no);
        // Only the first expected kind may turn up: "every question" lists three, but this run
        // must stop at ProtectUnusualFile. For an empty list the end is begin() + 0, because
        // begin() + 1 would lie past the end.
        EXPECT_EQ(no.askedKinds(), std::vector<Kind>(c.asked.begin(), c.asked.begin() + (c.asked.empty() ? 0 : 1)))
            << "a no to the first question ends the command";
        for (const HeadQuestion& question : no.asked()) EXPECT_EQ(question.databasePath, c.path);
        // With nothing to ask, the no is never used and the command completes, so the file has
        // really been changed. Running the opposite direction with the same key brings it back.
        // That run's outcome is not tested here, but the byte comparison below would show if it
        // had not worked.
        if (c.asked.empty()) {
            EXPECT_EQ(result.outcome, HeadCommandResult::Outcome::Completed);
            const HeadDirection back =
                c.direction == HeadDirection::Protect ? HeadDirection::Unprotect : HeadDirection::Protect;
            runHeadCommand(c.path, DerivedKey(c.key), back, no);
        } else {
            // A declined command leaves no journal beside the database, so the next command finds
            // nothing to settle.
            EXPECT_EQ(result.outcome, HeadCommandResult::Outcome::Declined);
            EXPECT_FALSE(std::filesystem::exists(journalPathFor(c.path)));
        }
        // Holds for both branches: untouched after a no, or changed and changed back.
        EXPECT_EQ(test::readBytes(c.path), before);

        // With each answer yes the command must go through to the end, whatever it asked on the
        // way.
        test::ScriptedQuestions yes(true);
        EXPECT_EQ(runHeadCommand(c.path, DerivedKey(c.key), c.direction, yes).outcome,
                  HeadCommandResult::Outcome::Completed);
        EXPECT_EQ(yes.askedKinds(), c.asked);
        // Putting the bytes back also restores the length, which matters for the short files:
        // protecting the 4096-byte one makes it 65536 bytes long.
        test::writeBytes(c.path, before);
    }
}

// The lengths lie on both sides of the 65536-byte head: 0, 1 and 65535 must draw the question,
// 65536 and 65537 must not.
TEST_F(HeadCommandChecksTest, TheShortFileQuestionTellsTheFilesLength) {
    for (const std::size_t length : {0u, 1u, 65535u}) {
        const std::string path = (folder / ("short-" + std::to_string(length))).string();
        test::writeBytes(path, test::patternBytes(length));
        test::ScriptedQuestions yes;
        runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes);
        const auto asked = yes.askedKinds();
        // Pattern bytes are not a database, so the unusual-file question comes too, and the
        // short-file one is looked up by kind instead of by a fixed place.
        const auto shortFile = std::find(asked.begin(), asked.end(), Kind::ProtectShortFile);
        ASSERT_NE(shortFile, asked.end()) << length;
        // askedKinds() and asked() run in step, so the place found in one serves for the other.
        // For length 0 the kinds are unusual then short, which gives place 1, and its fileLength
        // must be 0.
        EXPECT_EQ(yes.asked()[static_cast<std::size_t>(shortFile - asked.begin())].fileLength, length);
        EXPECT_EQ(test::readBytes(path).size(), kProtectedHeadSize) << "grown, as asked";
    }
    // A file of the head's length or longer keeps its length and is not asked about.
    for (const std::size_t length : {65536u, 65537u}) {
        const std::string path = (folder / ("long-" + std::to_string(length))).string();
        test::writeBytes(path, test::patternBytes(length));
        test::ScriptedQuestions yes;
        runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes);
        // Comparing the whole list also proves that the short-file question is absent.
        EXPECT_EQ(yes.askedKinds(), std::vector<Kind>{Kind::ProtectUnusualFile}) << length;
    }
}

TEST_F(HeadCommandChecksTest, TheWeakKeyQuestionCountsTheUnitsWithAByteOfTheirOwn) {
    const std::string path = folder.copyOf("nwind.mdb").string();
    test::ScriptedQuestions no(false);
    runHeadCommand(path, DerivedKey(weakKey()), HeadDirection::Protect, no);
    // A plain database and a weak key give exactly one question, so entry 0 is the one about the
    // key. The assertion has to come first, since reading entry 0 of an empty list would be
    // undefined.
    ASSERT_EQ(no.asked().size(), 1u);
    EXPECT_LT(no.asked()[0].ownByteUnits, 20u);
}

// Two separate signs of use are tried, one after the other: a lock file beside the database and a
// lock on the database itself. Each has its own error type.
TEST_F(HeadCommandChecksTest, AFileInUseIsRefusedUntouched) {
    const std::string path = folder.copyOf("nwind.mdb").string();
    const Bytes original = test::readBytes(path);
    test::ScriptedQuestions yes;

    // The lock file is empty, so its presence is what counts, not its contents.
    test::writeBytes(folder / "nwind.ldb", {});
    EXPECT_THROW(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes), DatabaseInUseError);
    std::filesystem::remove(folder / "nwind.ldb");

    // The lock is held through a second handle in this same process, so the command must be
    // refused even though no other process is involved. Closing the handle gives the lock up,
    // which the last run here needs.
    File holder = File::open(path, File::Access::Read);
    ASSERT_TRUE(holder.tryLockExclusive());
    EXPECT_THROW(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes), DatabaseLockedError);
    holder.close();

    EXPECT_EQ(test::readBytes(path), original);
    // No question was asked in either run: the refusal comes before the user is bothered with
    // anything.
    EXPECT_TRUE(yes.asked().empty());
    // The same command on the same file now completes, so the two obstacles were the sole cause of
    // the refusals.
    EXPECT_EQ(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes).outcome,
              HeadCommandResult::Outcome::Completed);
}

// Access on another computer names its lock file after the name it opened the database by, which a file
// server matches without regard to case.
TEST_F(HeadCommandChecksTest, ALockFileIsSeenInAnyLetterCaseAndBesideEveryKindOfAccessDatabase) {
    // The case differs in the name, the extension or both, and .mdb and .mde pair with .ldb,
    // .accdb and .accde with .laccdb. The letter ё needs its own row: in Unicode it is 80 code
    // points from its capital, while а to я are 32 from theirs, so a plain shift by 32 would miss
    // it.
    const struct {
        const char* database;
        const char* lockFile;
    } cases[] = {
        {"nwind.mdb", "nwind.Ldb"}, {"Борей.mdb", "БОРЕЙ.LDB"},      {"ёлка.mdb", "Ёлка.ldb"},
        {"склад.MDE", "Склад.ldb"}, {"Отчёт.accdb", "ОТЧЁТ.LACCDB"}, {"app.accde", "APP.laccdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        const auto database = folder.path() / test::pathFromUtf8(c.database);
        // The same contents serve for each name, as only the matching of names is under test.
        std::filesystem::copy_file(test::testDataPath("nwind.mdb"), database);
        const std::string path = test::utf8Path(database);
        const Bytes original = test::readBytes(database);
        const auto lockFile = folder.path() / test::pathFromUtf8(c.lockFile);
        test::writeBytes(lockFile, {});
        test::ScriptedQuestions yes;
        try {
            runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes);
            ADD_FAILURE() << "protected an open database";
        } catch (const DatabaseInUseError& failure) {
            // The error must lead to the lock file that was found. The two paths are compared as
            // files, not as text, so a different spelling of the same file passes.
            EXPECT_TRUE(sameFile(failure.path(), test::utf8Path(lockFile))) << failure.path();
        }
        EXPECT_EQ(test::readBytes(database), original);
        EXPECT_TRUE(yes.asked().empty());

        // With the lock file gone the command completes, and removing the database leaves the
        // folder empty for the next pair.
        std::filesystem::remove(lockFile);
        EXPECT_EQ(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes).outcome,
                  HeadCommandResult::Outcome::Completed);
        std::filesystem::remove(database);
    }
}

TEST_F(HeadCommandChecksTest, ALockFileCountsBesideALinkAndBesideTheFileItLeadsTo) {
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory(folder / "links");
    const std::string real = (folder / "real" / "db.mdb").string();
    // Link and file share the name db.mdb, so db.ldb fits both and only the folder tells which of
    // them it lies beside.
    const std::string link = (folder / "links" / "db.mdb").string();
    std::filesystem::copy_file(test::testDataPath("nwind.mdb"), real);
    // With an error code the call reports a refusal instead of throwing, so a system that does not
    // allow symbolic links skips the test.
    std::error_code noSymbolicLinks;
    std::filesystem::create_symlink(real, link, noSymbolicLinks);
    if (noSymbolicLinks) GTEST_SKIP() << "symbolic links cannot be made here: " << noSymbolicLinks.message();
    const Bytes original = test::readBytes(real);
    // One lock file exists at a time, so each folder has to be searched for its own sake, though
    // the command is always given the link.
    for (const auto& lockFile : {folder / "real" / "db.ldb", folder / "links" / "db.ldb"}) {
        SCOPED_TRACE(lockFile.string());
        test::writeBytes(lockFile, {});
        test::ScriptedQuestions yes;
        EXPECT_THROW(runHeadCommand(link, DerivedKey(strongKey()), HeadDirection::Protect, yes), DatabaseInUseError);
        EXPECT_EQ(test::readBytes(real), original);
        std::filesystem::remove(lockFile);
    }
}

// A folder that cannot be read says nothing about whether Access has the database open.
TEST_F(HeadCommandChecksTest, AFailureToLookForTheLockFileIsToldAsWhatItIs) {
    const std::string path = folder.copyOf("nwind.mdb").string();
    const Bytes original = test::readBytes(path);
    // The hook's return value is the error a call fails with, and 0 lets it through. Here each
    // listing of a folder fails with an I/O error while other calls work normally.
    const FileCallHookScope listingFails(
        [](FileOperation operation, const std::string&) { return operation == FileOperation::List ? EIO : 0; });
    test::ScriptedQuestions yes;
    try {
        runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes);
        ADD_FAILURE() << "reported success";
    } catch (const DatabaseFileError& failure) {
        // The cause must still name the listing as what failed, and the text must say so. The last
        // two checks keep the text from claiming that the database is open or from speaking of a
        // lock, neither of which is known.
        EXPECT_EQ(failure.cause().operation(), FileOperation::List);
        const std::string text = headCommandFailureText(failure, Language::Russian);
        EXPECT_NE(text.find("Не удалось прочитать содержимое папки"), std::string::npos) << text;
        EXPECT_NE(text.find("ошибка ввода-вывода"), std::string::npos) << text;
        EXPECT_EQ(text.find("открыта"), std::string::npos) << text;
        EXPECT_EQ(text.find("блокировки"), std::string::npos) << text;
    }
    EXPECT_EQ(test::readBytes(path), original);
}

// A folder that may be entered but not listed (write and execute permission only) still shows the lock
// file under the spellings it most likely has.
TEST_F(HeadCommandChecksTest, AFolderThatCannotBeListedIsSearchedForTheLikelyLockFileNames) {
    const std::string path = folder.copyOf("nwind.mdb").string();
    // EACCES is handled differently from the EIO of the test above: a refused listing leads to a
    // search by name, while an I/O error ends the command.
    const FileCallHookScope listingRefused(
        [](FileOperation operation, const std::string&) { return operation == FileOperation::List ? EACCES : 0; });
    test::ScriptedQuestions yes;
    for (const char* lockFile : {"nwind.ldb", "nwind.LDB"}) {
        test::writeBytes(folder / lockFile, {});
        EXPECT_THROW(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes), DatabaseInUseError)
            << lockFile;
        std::filesystem::remove(folder / lockFile);
    }
    // A refused listing alone does not stop the command when none of the names tried exists.
    EXPECT_EQ(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes).outcome,
              HeadCommandResult::Outcome::Completed);
}

#ifndef _WIN32
// The lock has to come from another process, because a process's own fcntl record locks do not
// conflict with each other. A read lock is enough to be refused, both the kind owned by a process
// and the kind owned by an open file.
TEST_F(HeadCommandChecksTest, ADatabaseThatAnotherProcessLocksWithFcntlIsRefusedUntouched) {
    const std::string path = folder.copyOf("nwind.mdb").string();
    const Bytes original = test::readBytes(path);
    test::ScriptedQuestions yes;
    for (const auto kind : {test::RecordLockKind::Process, test::RecordLockKind::OpenFile}) {
        const test::RecordLockHolder holder(path, {kind, test::RecordLockType::Read, 0, 1});
        EXPECT_THROW(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes), DatabaseLockedError);
        // Recovery must respect the lock too, even with no journal to settle. The holder lets go
        // at the end of each pass, so the run after the loop finds the file free.
        EXPECT_THROW(recoverDatabase(path), DatabaseLockedError);
        EXPECT_EQ(test::readBytes(path), original);
        EXPECT_FALSE(test::anyJournalBeside(path));
    }
    EXPECT_EQ(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes).outcome,
              HeadCommandResult::Outcome::Completed);
}
#endif

// Each step of making the journal is refused in turn, from opening to renaming. Whichever fails,
// the error must be the same and the database must not have been touched.
TEST_F(HeadCommandChecksTest, AFolderThatTakesNoJournalIsRefusedUntouched) {
    const std::string path = folder.copyOf("nwind.mdb").string();
    const Bytes original = test::readBytes(path);
    for (const FileOperation refused : {FileOperation::Open, FileOperation::Write, FileOperation::Flush,
                                        FileOperation::Close, FileOperation::Rename}) {
        // The journal is created under its unfinished name and renamed to its own, which before that is
        // only opened to look for an interrupted command's journal.
        const FileCallHookScope creationRefused([&](FileOperation operation, const std::string& called) {
            // The hook sees a rename under the new name and the other calls under the name of the
            // file they work on. When Write is refused, for example, opening the unfinished
            // journal still succeeds and only the writing to it fails.
            const bool creating = operation == FileOperation::Rename ? called == journalPathFor(path)
                                                                     : called == unfinishedJournalPathFor(path);
            return operation == refused && creating ? EACCES : 0;
        });
        test::ScriptedQuestions yes;
        EXPECT_THROW(runHeadCommand(path, DerivedKey(strongKey()), HeadDirection::Protect, yes), JournalCreateError);
        EXPECT_EQ(test::readBytes(path), original);
        // The database must be the one entry left. When a step after the opening fails, the
        // unfinished journal already exists, so the command has to remove it itself.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
            << "something was left behind";
    }
}

}  // namespace
}  // namespace kestravon
