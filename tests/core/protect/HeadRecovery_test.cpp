#include "protect/HeadRecovery.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <functional>
#include <optional>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "TestFiles.h"
#include "platform/FileCallHook.h"
#include "protect/HeadCommand.h"
#include "protect/JournalFile.h"

namespace kestravon {
namespace {

using test::Bytes;
using Reason = UnusableJournalError::Reason;

const std::u16string& keyText() { return test::keyVector("cyrillic-exact").keyText; }

// The file with the chosen sectors of its head taken from another: what an interrupted write of
// those sectors leaves.
Bytes withSectorsOf(Bytes bytes, const Bytes& from, const std::vector<std::size_t>& sectors) {
    // Sectors are 512 bytes, and a file that ends before the sector does is first grown with
    // zeros. Sector 9 taken into 1,000 bytes gives 5,120 bytes, zero from 1000 up to 4608. The
    // source must reach the end of each chosen sector.
    for (const std::size_t sector : sectors) {
        const std::size_t start = sector * 512;
        if (bytes.size() < start + 512) bytes.resize(start + 512);
        const auto offset = static_cast<std::ptrdiff_t>(start);
        std::copy_n(from.begin() + offset, 512, bytes.begin() + offset);
    }
    return bytes;
}

class HeadRecoveryTest : public ::testing::Test {
protected:
    // Refused, with the database and the journal as they were.
    void expectRefused(Reason reason) {
        const Bytes before = test::readBytes(path);
        // symlink_status looks at the link itself, so a link to a journal does not count as a file
        // here. The check also keeps this test from reading a folder, or a FIFO, where opening
        // would wait for a writer.
        const bool journalIsFile = std::filesystem::is_regular_file(std::filesystem::symlink_status(journal));
        const Bytes journalBefore = journalIsFile ? test::readBytes(journal) : Bytes{};
        try {
            recoverDatabase(path);
            ADD_FAILURE() << "the journal was used";
        } catch (const UnusableJournalError& failure) {
            EXPECT_EQ(failure.reason(), reason);
            EXPECT_EQ(failure.path(), journal);
        }
        EXPECT_EQ(test::readBytes(path), before);
        // Also true for a link that leads nowhere, which a plain exists(journal) would report as
        // gone.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(journal)));
        if (journalIsFile) {
            EXPECT_EQ(test::readBytes(journal), journalBefore);
        }
    }

    // The order matters: members are initialised as declared, path needs the folder and journal
    // needs path.
    test::TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
    const std::string journal = journalPathFor(path);
};

TEST_F(HeadRecoveryTest, AnInterruptedCommandEndsAsBeforeItOrCompleted) {
    // "written" is how many bytes of the new head reached the file. Everything short of 65,536
    // rolls back, even 65,024, where one sector of 128 is missing. With 1,000 bytes written to a
    // file of 1,000, all its old bytes are new but the grown part is absent, so that is rolled
    // back too, to the old length.
    const struct {
        std::size_t length;
        std::size_t written;
        RecoveryOutcome outcome;
    } cases[] = {
        {70000, 0, RecoveryOutcome::RolledBack},
        {70000, 512, RecoveryOutcome::RolledBack},
        {70000, 4096, RecoveryOutcome::RolledBack},
        {70000, 65024, RecoveryOutcome::RolledBack},
        {70000, 65536, RecoveryOutcome::Finished},
        {1000, 0, RecoveryOutcome::RolledBack},
        {1000, 1000, RecoveryOutcome::RolledBack},
        {1000, 30208, RecoveryOutcome::RolledBack},  // the file had begun to grow
        {1000, 65536, RecoveryOutcome::Finished},
        {0, 0, RecoveryOutcome::RolledBack},
        {0, 65536, RecoveryOutcome::Finished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, " << c.written << " written");
        const Bytes original = test::patternBytes(c.length, 4);
        test::interruptProtectOf(path, original, c.written);

        const auto report = recoverDatabase(path);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->outcome, c.outcome);
        EXPECT_EQ(report->interrupted, HeadDirection::Protect);
        // A finished command is not undone: the file must equal the completed result, and the
        // journal is all that goes.
        const bool finished = c.outcome == RecoveryOutcome::Finished;
        EXPECT_EQ(test::readBytes(path), finished ? test::completedResult(original, HeadDirection::Protect) : original);
        EXPECT_FALSE(std::filesystem::exists(journal));
        EXPECT_EQ(recoverDatabase(path), std::nullopt);  // settled once and for all
    }
}

// A disk may write the sectors of one write in any order, and a file system may show a grown part that it
// has not written yet as zero bytes: each sector either as it was or new is still the command's own write.
TEST_F(HeadRecoveryTest, SectorsWrittenInAnyOrderAreTheInterruptedWrite) {
    const struct {
        const char* what;
        std::size_t length;
        std::function<Bytes(const Bytes& original, const Bytes& completed)> state;
    } cases[] = {
        {"every other sector new", 70000,
         [](const Bytes& original, const Bytes& completed) {
             // Sectors 0, 2, 4 and 126 are new and those between are old, so recovery cannot
             // assume that the new bytes form one run from the start.
             return withSectorsOf(original, completed, {0, 2, 4, 126});
         }},
        {"only the last sector new", 70000,
         [](const Bytes& original, const Bytes& completed) { return withSectorsOf(original, completed, {127}); }},
        {"the sector that holds the end of a short file new", 1000,
         [](const Bytes& original, const Bytes& completed) { return withSectorsOf(original, completed, {1}); }},
        {"grown with zero bytes", 1000,
         [](const Bytes& original, const Bytes&) {
             Bytes grown = original;
             grown.resize(8192, 0);
             return grown;
         }},
        {"grown with zero bytes and some new sectors", 1000,
         [](const Bytes& original, const Bytes& completed) {
             // The sectors come first and the zeros after: the file reaches 5,120 bytes through
             // sector 9, then the full head size. The length alone looks like a completed command,
             // but most of the grown part is still zero.
             Bytes grown = withSectorsOf(original, completed, {0, 9});
             grown.resize(65536, 0);
             return grown;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes original = test::patternBytes(c.length, 4);
        test::interruptProtectOf(path, original, 0);
        // Replaces the content of the same file, so the identity recorded in the journal still
        // matches and the sectors alone decide.
        test::writeBytes(path, c.state(original, test::completedResult(original, HeadDirection::Protect)));
        EXPECT_EQ(recoverDatabase(path)->outcome, RecoveryOutcome::RolledBack);
        EXPECT_EQ(test::readBytes(path), original);
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
}

TEST_F(HeadRecoveryTest, AJournalThatCannotBeTrustedIsNeverApplied) {
    const Bytes original = test::patternBytes(70000, 4);
    const auto damage = [&](auto change) {
        test::interruptProtectOf(path, original, 512);
        Bytes bytes = test::readBytes(journal);
        change(bytes);
        test::writeBytes(journal, bytes);
    };
    const struct {
        const char* what;
        std::function<void(Bytes&)> change;
    } cases[] = {
        {"a changed byte", [](Bytes& bytes) { bytes[5000] ^= 1; }},
        {"cut short", [](Bytes& bytes) { bytes.resize(bytes.size() / 2); }},
        {"empty", [](Bytes& bytes) { bytes.clear(); }},
        {"longer than any journal", [](Bytes& bytes) { bytes.resize(200000, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        damage(c.change);
        expectRefused(RecordRefusal::Damaged);
    }
}

// What the earlier format cannot tell (which file it was written for, which sectors are new), it is not
// trusted with.
TEST_F(HeadRecoveryTest, AJournalOfAnEarlierVersionIsRefused) {
    const Bytes original = test::patternBytes(3, 4);
    test::writeBytes(path, original);
    Bytes earlier = test::bytesFromHex(
        "4B5354564A524E4C0100000001000000030000000000000003000000"
        "1111111111111111111111111111111111111111111111111111111111111111");
    earlier.insert(earlier.end(), original.begin(), original.end());
    const Sha256Digest checksum = sha256(earlier);
    earlier.insert(earlier.end(), checksum.begin(), checksum.end());
    test::writeBytes(journal, earlier);
    expectRefused(JournalRefusal::EarlierVersion);
}

// The faults that reverted an edit, overwrote a restored backup or cut a file to another's length.
TEST_F(HeadRecoveryTest, AJournalIsAppliedOnlyToTheFileItWasWrittenFor) {
    const Bytes original = test::patternBytes(70000, 4);
    const Bytes backup = withSectorsOf(original, test::patternBytes(70000, 9), {3});
    const std::string other = (folder / "other.mdb").string();
    const struct {
        const char* what;
        std::function<void()> arrange;
        Reason reason;
    } cases[] = {
        {"the head edited after the command stopped before writing",
         [&] {
             test::interruptProtectOf(path, original, 0);
             Bytes edited = original;
             edited[300] ^= 0x5A;
             test::writeBytes(path, edited);
         },
         JournalRefusal::HeadChanged},
        {"an older backup of the same length copied over the file",
         [&] {
             test::interruptProtectOf(path, original, 0);
             test::writeBytes(path, backup);
         },
         JournalRefusal::HeadChanged},
        {"an older backup put in the file's place",
         [&] {
             test::interruptProtectOf(path, original, 0);
             test::writeBytes(other, backup);
             std::filesystem::rename(other, path);
         },
         RecordRefusal::OtherFile},
        {"the journal of another file of the same length",
         [&] {
             test::interruptProtectOf(other, original, 0);
             test::writeBytes(path, original);
             std::filesystem::rename(journalPathFor(other), journal);
         },
         RecordRefusal::OtherFile},
        {"the journal of a 1,024-byte file beside a 65,536-byte file",
         [&] {
             test::interruptProtectOf(other, test::patternBytes(1024, 4), 0);
             test::writeBytes(path, test::patternBytes(65536, 4));
             std::filesystem::rename(journalPathFor(other), journal);
         },
         RecordRefusal::OtherFile},
        {"a journal of this file that claims it was empty",
         [&] {
             test::writeBytes(path, Bytes{});
             const HeadJournal empty = test::protectJournalFor(path, Bytes{});
             test::writeBytes(path, Bytes(original.begin(), original.begin() + 65536));
             writeJournal(path, empty);
         },
         JournalRefusal::HeadChanged},
        {"the file grown by something else",
         [&] {
             test::interruptProtectOf(path, original, 0);
             Bytes grown = original;
             grown.push_back(1);
             test::writeBytes(path, grown);
         },
         JournalRefusal::DoesNotFit},
        {"the file shortened",
         [&] {
             test::interruptProtectOf(path, original, 512);
             std::filesystem::resize_file(path, 69999);
         },
         JournalRefusal::DoesNotFit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(journal);
        c.arrange();
        expectRefused(c.reason);
    }
}

TEST_F(HeadRecoveryTest, AnEditBeyondTheHeadSurvivesTheRollBack) {
    const Bytes original = test::patternBytes(70000, 4);
    test::interruptProtectOf(path, original, 0);
    Bytes edited = original;
    // Byte 69000 lies after the head. The journal neither saves nor checks that part, so the edit
    // is no reason to refuse, and rolling back leaves it in place.
    edited[69000] ^= 0x5A;
    test::writeBytes(path, edited);
    EXPECT_EQ(recoverDatabase(path)->outcome, RecoveryOutcome::RolledBack);
    EXPECT_EQ(test::readBytes(path), edited);
}

TEST_F(HeadRecoveryTest, WhatIsNoOrdinaryFileOfItsOwnIsNeverReadAsAJournal) {
    const Bytes original = test::patternBytes(70000, 4);
    const std::string elsewhere = (folder / "elsewhere").string();
    std::filesystem::create_directory(elsewhere);
    std::error_code noSymbolicLinks;
    const struct {
        const char* what;
        std::function<void()> arrange;
        Reason reason;
        bool needsSymbolicLinks = false;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(journal); }, RecordRefusal::NotOrdinaryFile},
        {"a symbolic link to a valid journal",
         [&] {
             // A journal of this very file, kept elsewhere and linked in.
             test::interruptProtectOf(path, original, 512);
             std::filesystem::rename(journal, elsewhere + "/journal");
             std::filesystem::create_symlink(elsewhere + "/journal", journal, noSymbolicLinks);
         },
         RecordRefusal::SymbolicLink, true},
        {"a symbolic link that leads nowhere",
         [&] { std::filesystem::create_symlink(elsewhere + "/nothing", journal, noSymbolicLinks); },
         RecordRefusal::SymbolicLink, true},
#ifndef _WIN32
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); }, RecordRefusal::NotOrdinaryFile},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(journal);
        test::writeBytes(path, original);
        c.arrange();
        // Windows lets only administrators and developers make symbolic links, and Wine none at all.
        if (c.needsSymbolicLinks && noSymbolicLinks) continue;
        expectRefused(c.reason);
    }
}

TEST_F(HeadRecoveryTest, AJournalNeverRenamedIntoPlaceOnlyGoes) {
    const Bytes original = test::patternBytes(70000, 4);
    test::writeBytes(path, original);
    // The content is no journal at all and need not be one: the head is written after the rename,
    // so a journal still under its unfinished name means that the database was not touched.
    test::writeBytes(unfinishedJournalPathFor(path), Bytes(500, 1));
    EXPECT_EQ(recoverDatabase(path), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(unfinishedJournalPathFor(path)));
    EXPECT_EQ(test::readBytes(path), original);
}

TEST_F(HeadRecoveryTest, AFailedRollBackKeepsTheJournalForTheNextAttempt) {
    const Bytes original = test::patternBytes(70000, 4);
    test::interruptProtectOf(path, original, 512);
    {
        const FileCallHookScope writesFail([&](FileOperation operation, const std::string& called) {
            return operation == FileOperation::Write && called == path ? EIO : 0;
        });
        EXPECT_THROW(recoverDatabase(path), RecoveryError);
    }
    EXPECT_TRUE(std::filesystem::exists(journal));

    {
        const FileCallHookScope removalsFail(
            [&](FileOperation operation, const std::string&) { return operation == FileOperation::Remove ? EIO : 0; });
        try {
            recoverDatabase(path);
            ADD_FAILURE() << "the journal could be removed";
        } catch (const JournalRemoveError& failure) {
            EXPECT_EQ(failure.settled(), JournalRemoveError::Settled::Original);
        }
        EXPECT_EQ(test::readBytes(path), original);
    }

    EXPECT_EQ(recoverDatabase(path)->outcome, RecoveryOutcome::RolledBack);
    EXPECT_FALSE(std::filesystem::exists(journal));
}

// Where the system makes files without a name, the journal is written without one and named once it is
// complete and durable; where the file system makes none (its refusal of the first opening stands in for
// that), it is written under the unfinished name and renamed. Either way a journal under its own name is
// complete.
TEST_F(HeadRecoveryTest, TheJournalIsDurableAndPrivateBeforeTheHeadIsTouched) {
    for (const bool unnamedFilesMade : {true, false}) {
        SCOPED_TRACE(unnamedFilesMade ? "files without a name" : "no files without a name");
        const Bytes original = test::patternBytes(70000, 4);
        test::writeBytes(path, original);
        const auto unfinished = unfinishedJournalPathFor(path);
#ifdef __linux__
        const bool refuseUnnamedFile = !unnamedFilesMade;
#else
        // The system makes no files without a name: the journal's first opening is that of its unfinished name.
        const bool refuseUnnamedFile = false;
#endif
        std::vector<std::pair<FileOperation, std::string>> calls;
        bool checkedAtHeadWrite = false;
        std::optional<FileCallHookScope> recording(
            std::in_place, [&](FileOperation operation, const std::string& called) {
                calls.emplace_back(operation, called);
                if (refuseUnnamedFile && operation == FileOperation::Open && called == unfinished &&
                    std::count(calls.begin(), calls.end(), std::pair(FileOperation::Open, unfinished)) == 1) {
                    return EOPNOTSUPP;
                }
                if (operation == FileOperation::Flush && called == unfinished) {
                    // Until it is complete and durable, nothing stands under the journal's name.
                    EXPECT_FALSE(std::filesystem::exists(journal));
#ifdef __linux__
                    EXPECT_EQ(std::filesystem::exists(unfinished), !unnamedFilesMade);
#endif
                }
                if (operation == FileOperation::Write && called == path && !checkedAtHeadWrite) {
                    checkedAtHeadWrite = true;
                    EXPECT_EQ(pathKind(journal), PathKind::OrdinaryFile);
                    EXPECT_FALSE(std::filesystem::exists(unfinished));
#ifndef _WIN32
                    // On Windows the journal takes the access rules of its folder.
                    struct stat status {};
                    EXPECT_EQ(::stat(journal.c_str(), &status), 0);
                    EXPECT_EQ(status.st_mode & 0777, 0600u);
#endif
                    EXPECT_EQ(decodeJournal(test::readBytes(journal)), test::protectJournalFor(path, original));
                }
                return 0;
            });
        test::ScriptedQuestions yes;
        ASSERT_EQ(runHeadCommand(path, DerivedKey(keyText()), HeadDirection::Protect, yes).outcome,
                  HeadCommandResult::Outcome::Completed);
        recording.reset();
        ASSERT_TRUE(checkedAtHeadWrite);

        const auto position = [&](FileOperation operation, const std::string& called) {
            const auto found = std::find(calls.begin(), calls.end(), std::pair(operation, called));
            EXPECT_NE(found, calls.end()) << called;
            return found - calls.begin();
        };
        const std::string folderPath = folder.path().string();
        EXPECT_LT(position(FileOperation::Flush, unfinished), position(FileOperation::Rename, journal));
        EXPECT_LT(position(FileOperation::Rename, journal), position(FileOperation::Flush, folderPath));
        EXPECT_LT(position(FileOperation::Flush, folderPath), position(FileOperation::Write, path));
        EXPECT_LT(position(FileOperation::Flush, path), position(FileOperation::Remove, journal));
        // The removal is the last call and is not flushed: a journal that a crash brings back beside the
        // completed head is recognised as a finished command (see the next test).
        EXPECT_EQ(calls.back(), std::pair(FileOperation::Remove, journal));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), std::pair(FileOperation::Flush, folderPath)), 1);
    }
}

// A removal that a crash undid brings the journal back beside the completed head.
TEST_F(HeadRecoveryTest, AJournalBackBesideTheCompletedHeadOnlyGoes) {
    const Bytes original = test::patternBytes(70000, 4);
    test::writeBytes(path, original);
    const HeadJournal interrupted = test::protectJournalFor(path, original);
    test::ScriptedQuestions yes;
    ASSERT_EQ(runHeadCommand(path, DerivedKey(keyText()), HeadDirection::Protect, yes).outcome,
              HeadCommandResult::Outcome::Completed);
    const Bytes completed = test::readBytes(path);
    writeJournal(path, interrupted);

    EXPECT_EQ(recoverDatabase(path)->outcome, RecoveryOutcome::Finished);
    EXPECT_EQ(test::readBytes(path), completed);
    EXPECT_FALSE(std::filesystem::exists(journal));
}

}  // namespace
}  // namespace kestravon
