// Another user who may create files in a shared folder (sticky and writable by everyone) but not write
// root's database there plants a journal beside it; root's next command must not apply it. Runs as root,
// with the second user of the tests; POSIX systems only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "HeadCommandRun.h"
#include "SecondUser.h"
#include "TestFiles.h"
#include "platform/File.h"
#include "protect/CompanionFiles.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadRecovery.h"
#include "protect/RunMarker.h"

namespace kestravon {
namespace {

using test::Bytes;
using Reason = UnusableJournalError::Reason;

// A journal that, if it were applied, would give the database the other user's bytes: each sector of
// the head as it is now counts as new except the first, which counts as the original, so the head looks
// torn and the "original" is put back. With originalLength 0 it would cut the file to nothing instead.
Bytes harmfulJournalFor(const std::string& database, std::uint64_t originalLength) {
    const Bytes now = test::readBytes(database);
    ProtectedHead head{};
    std::copy_n(now.begin(), std::min(now.size(), kProtectedHeadSize), head.begin());
    HeadJournal journal{.direction = HeadDirection::Protect,
                        .originalLength = originalLength,
                        .database = File::open(database, File::Access::Read).identity(),
                        .newHeadPieces = pieceDigestsOf(head, originalLength)};
    journal.newHeadPieces[0].fill(0);
    if (originalLength > 0) {
        journal.originalHead = test::patternBytes(kProtectedHeadSize, 0x66);  // the other user's bytes
        std::copy_n(head.begin(), kHeadSectorSize, journal.originalHead.begin());
    }
    return encodeJournal(journal);
}

// What the other user does, in a child process: 0 when done.
int plantFile(const std::string& path, const Bytes& bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (descriptor < 0) return 1;
    const bool written = ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(descriptor) == 0 && written ? 0 : 1;
}

class ForeignJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        user = test::secondUser(whyNot);
        if (!user) GTEST_SKIP() << whyNot;
        // Root's temporary folder lets others through to the shared folder, which anyone may add to.
        ASSERT_EQ(::chmod(folder.path().c_str(), 0711), 0);
        ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    }

    // Plants the file as the other user, who cannot write the database itself.
    void plantAsOtherUser(const std::string& database, const std::function<int()> plant) {
        ASSERT_EQ(test::runAsSecondUser(*user,
                                        [&] {
                                            if (::open(database.c_str(), O_WRONLY) >= 0 || errno != EACCES) return 2;
                                            return plant();
                                        }),
                  0);
    }

    void expectRefused(const std::string& database, Reason reason) {
        const Bytes before = test::readBytes(database);
        const std::string journal = journalPathFor(database);
        const Bytes journalBefore = std::filesystem::is_symlink(journal) ? Bytes{} : test::readBytes(journal);
        const test::HeadCommandRun run = test::runAnsweringYes(database, HeadDirection::Protect);
        EXPECT_FALSE(run.result);
        try {
            recoverDatabase(database);
            ADD_FAILURE() << "the journal was applied";
        } catch (const UnusableJournalError& failure) {
            EXPECT_EQ(failure.reason(), reason);
        }
        EXPECT_EQ(test::readBytes(database), before);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(journal)));
        if (!journalBefore.empty()) {
            EXPECT_EQ(test::readBytes(journal), journalBefore);
        }
    }

    std::optional<test::SecondUser> user;
    test::TemporaryFolder folder;
    const std::string shared = (folder / "shared").string();
};

TEST_F(ForeignJournalTest, AJournalThatAnotherUserPlantsIsNeverApplied) {
    const struct {
        const char* what;
        std::size_t databaseLength;
        std::uint64_t claimedLength;
    } cases[] = {
        {"a journal that would put the other user's 64 KiB in the head", 200000, 200000},
        {"a journal that would cut the file to nothing", 65536, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string database = shared + "/db.mdb";
        Bytes content = test::patternBytes(c.databaseLength, 5);
        std::fill_n(content.begin(), kHeadSectorSize, 0);  // a sector that "as before" beyond length 0 allows
        test::writeBytes(database, content);
        ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
        const Bytes journal = harmfulJournalFor(database, c.claimedLength);
        plantAsOtherUser(database, [&] { return plantFile(journalPathFor(database), journal); });

        expectRefused(database, RecordRefusal::ForeignOwner);
        const test::HeadCommandRun run = test::runAnsweringYes(database, HeadDirection::Protect);
        EXPECT_NE(run.failureText.find("файл другого пользователя"), std::string::npos) << run.failureText;
        EXPECT_NE(run.failureText.find("Файл не изменён."), std::string::npos) << run.failureText;
        std::filesystem::remove(journalPathFor(database));
        std::filesystem::remove(database);
    }
}

TEST_F(ForeignJournalTest, ALinkThatAnotherUserPlantsIsNeverFollowed) {
    const std::string database = shared + "/db.mdb";
    const std::string hidden = (folder / "root-only.journal").string();
    // A valid journal of this very database, made by root and kept where only root can write.
    test::interruptProtectOf(database, test::patternBytes(70000, 5), 4096);
    ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
    std::filesystem::rename(journalPathFor(database), hidden);
    plantAsOtherUser(database, [&] { return ::symlink(hidden.c_str(), journalPathFor(database).c_str()); });
    expectRefused(database, RecordRefusal::SymbolicLink);
}

// A marker that calls root's protected database plain would have it enciphered twice, which unprotects it.
TEST_F(ForeignJournalTest, AMarkerThatAnotherUserPlantsIsNeverTaken) {
    const std::string database = shared + "/db.mdb";
    const std::string marker = runMarkerPathFor(database);
    const Bytes protectedDatabase = test::completedResult(test::patternBytes(70000, 5), HeadDirection::Protect);
    test::writeBytes(database, protectedDatabase);
    ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
    const RunMarker planted = runMarkerFor(File::open(database, File::Access::Read).identity(), 70000, ProtectedHead{});
    const struct {
        const char* what;
        std::function<int()> plant;
        UnusableRunMarkerError::Reason reason;
    } cases[] = {
        {"a marker", [&] { return plantFile(marker, encodeRunMarker(planted)); },
         UnusableRunMarkerError::Reason::ForeignOwner},
        {"a link", [&] { return ::symlink("/dev/null", marker.c_str()); },
         UnusableRunMarkerError::Reason::SymbolicLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plantAsOtherUser(database, c.plant);
        const test::HeadCommandRun run = test::runAnsweringYes(database, HeadDirection::Protect);
        EXPECT_FALSE(run.result);
        EXPECT_NE(run.failureText.find("Файл не изменён."), std::string::npos) << run.failureText;
        try {
            recoverDatabase(database);
            ADD_FAILURE() << "the marker was taken";
        } catch (const UnusableRunMarkerError& failure) {
            EXPECT_EQ(failure.reason(), c.reason);
        }
        EXPECT_EQ(test::readBytes(database), protectedDatabase);
        std::filesystem::remove(marker);
    }
}

// The owner of a database may leave a journal beside it that root then settles: the rule is about who
// could have put it there, not about root.
TEST_F(ForeignJournalTest, TheJournalOfTheDatabasesOwnerIsApplied) {
    const std::string database = shared + "/theirs.mdb";
    const Bytes original = test::patternBytes(70000, 5);
    test::interruptProtectOf(database, original, 4096);
    ASSERT_EQ(::chown(database.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chown(journalPathFor(database).c_str(), user->uid, user->gid), 0);
    const auto report = recoverDatabase(database);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->outcome, RecoveryOutcome::RolledBack);
    EXPECT_EQ(test::readBytes(database), original);
    EXPECT_FALSE(test::anyJournalBeside(database));
}

}  // namespace
}  // namespace kestravon
