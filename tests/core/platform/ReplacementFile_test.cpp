/*
 * Drives a replacement through its life on real files: it is begun for a target path, takes
 * content through file(), and on commit puts that content in the target's place, or is dropped and
 * leaves the old target. The tests look at the folder from outside, by content, permissions and
 * number of entries, so a forgotten temporary file shows. Failures are brought about with a hook
 * that returns an error number for a chosen file operation while its scope lasts. Other tests
 * settle which stale files a beginning replacement removes and that its lock keeps its own
 * temporary file from that fate.
 */
#include "platform/ReplacementFile.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>

#include "TestFiles.h"
#include "platform/FileCallHook.h"

namespace kestravon {
namespace {

using test::Bytes;

class ReplacementFileTest : public ::testing::Test {
protected:
    std::size_t entriesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
    }

    test::TemporaryFolder folder;
};

using std::filesystem::perms;

perms permissionsOf(const std::string& path) { return std::filesystem::status(path).permissions(); }

TEST_F(ReplacementFileTest, CommitReplacesTheTargetAndKeepsItsPermissions) {
    const std::string target = (folder / "set.ini").string();
    test::writeBytes(target, {1, 2, 3});
#ifdef _WIN32
    // What Windows has of permissions for a file that may be replaced: whether it is hidden or a system file.
    test::addFileAttributes(target, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
#else
    // 0604 is a mode that the usual creation masks do not produce, so finding it after the commit
    // shows that it was taken from the old target.
    std::filesystem::permissions(target, perms::owner_read | perms::owner_write | perms::others_read);
#endif
    {
        ReplacementFile replacement(target);
        const Bytes content = {9, 8};
        replacement.file().writeAt(0, content);
        EXPECT_EQ(test::readBytes(target), (Bytes{1, 2, 3}));  // untouched until the commit
        replacement.commit();
    }
    EXPECT_EQ(test::readBytes(target), (Bytes{9, 8}));
#ifdef _WIN32
    // The read-only bit is in the mask so that the check also fails if the replacement adds it.
    const unsigned long kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    EXPECT_EQ(test::fileAttributes(target) & kept,
              static_cast<unsigned long>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
#else
    EXPECT_EQ(permissionsOf(target), perms::owner_read | perms::owner_write | perms::others_read);
#endif
    EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(ReplacementFileTest, ANewTargetGetsThePermissionsAskedFor) {
    const struct {
        unsigned asked;
        perms expected;  // Windows can only tell whether the file may be written
    } cases[] = {
#ifdef _WIN32
        {0600, static_cast<perms>(0666)},
        {0444, static_cast<perms>(0444)},
#else
        {0600, perms::owner_read | perms::owner_write},
        {0444, perms::owner_read | perms::group_read | perms::others_read},
#endif
    };
    for (const auto& c : cases) {
        // The number is written in decimal, so 0600 gives new-384.bin; each case thus has a target
        // that does not exist yet.
        const std::string target = (folder / ("new-" + std::to_string(c.asked) + ".bin")).string();
        ReplacementFile replacement(target, c.asked);
        replacement.commit();
        EXPECT_EQ(permissionsOf(target), c.expected) << std::oct << c.asked;
    }
}

#ifdef _WIN32
TEST_F(ReplacementFileTest, AReadOnlyFileIsNotReplacedOnWindows) {
    const std::string target = (folder / "set.ini").string();
    test::writeBytes(target, {1, 2, 3});
    test::addFileAttributes(target, FILE_ATTRIBUTE_READONLY);
    try {
        ReplacementFile replacement(target);
        ADD_FAILURE() << "a replacement of a read-only file was begun";
    } catch (const FileError& failure) {
        // The refusal comes from the constructor, before any content is written, but carries the
        // operation Rename.
        EXPECT_EQ(failure.operation(), FileOperation::Rename);
        EXPECT_EQ(failure.errorCode(), EACCES);
    }
    EXPECT_EQ(test::readBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(entriesInFolder(), 1u);
}
#endif

TEST_F(ReplacementFileTest, ADroppedOrFailedReplacementLeavesOnlyTheOldTarget) {
    const std::string target = (folder / "set.ini").string();
    test::writeBytes(target, {1, 2, 3});
    { ReplacementFile dropped(target); }
    EXPECT_EQ(entriesInFolder(), 1u);

    // Both steps come before the target changes hands, so the same target serves both rounds with
    // its old content. Because the hook's scope is opened first, it is still in force while the
    // failed replacement cleans up.
    for (const FileOperation failing : {FileOperation::Flush, FileOperation::Rename}) {
        try {
            const FileCallHookScope failingCall(
                [failing](FileOperation operation, const std::string&) { return operation == failing ? EIO : 0; });
            ReplacementFile replacement(target);
            const Bytes content = {7};
            replacement.file().writeAt(0, content);
            replacement.commit();
            ADD_FAILURE() << "the commit went through";
        } catch (const FileError& failure) {
            EXPECT_EQ(failure.operation(), failing);
        }
        EXPECT_EQ(test::readBytes(target), (Bytes{1, 2, 3}));
        EXPECT_EQ(entriesInFolder(), 1u);
    }
}

TEST_F(ReplacementFileTest, AFolderThatCannotBeFlushedAfterTheRenameLeavesTheTargetReplaced) {
    const std::string target = (folder / "set.ini").string();
    test::writeBytes(target, {1, 2, 3});
    ReplacementFile replacement(target);
    const Bytes content = {7};
    replacement.file().writeAt(0, content);
    EXPECT_FALSE(replacement.replaced());
    {
        // Only the flush of a path other than the temporary file's fails, so the content is
        // flushed and renamed and the error strikes afterwards. The replacement is begun outside
        // this scope and is still there to be asked once commit has thrown.
        const FileCallHookScope folderFlushFails([&](FileOperation operation, const std::string& path) {
            return operation == FileOperation::Flush && path != replacement.temporaryPath() ? EIO : 0;
        });
        EXPECT_THROW(replacement.commit(), FileError);
    }
    // An exception from commit therefore does not say that the old content is still there;
    // replaced() tells the two cases apart.
    EXPECT_TRUE(replacement.replaced());
    EXPECT_EQ(test::readBytes(target), content);
    EXPECT_EQ(entriesInFolder(), 1u);
}

// What a program that was killed while it wrote (kill -9, a crash, a power cut) left beside the target goes
// with the next replacement of that target; a temporary file that a running program holds locked stays, and
// so does everything else.
TEST_F(ReplacementFileTest, ABeginningReplacementRemovesTheStaleTemporariesOfItsTarget) {
    const std::string target = (folder / "db.mdb").string();
    test::writeBytes(target, {1, 2, 3});
    const char* const stale[] = {"db.mdb.kestravon-0123456789abcdef", "db.mdb.kestravon-00000000ffffffff"};
    const char* const others[] = {
        "db.mdb.kestravon-journal",              // the journal of an interrupted command
        "db.mdb.kestravon-journal-unfinished",   //
        "db.mdb.kestravon-ABCDEF0123456789",     // not a name this program gives
        "db.mdb.kestravon-0123456789abcde",      //
        "other.mdb.kestravon-0123456789abcdef",  // another target's
        "db.mdb.kestravon-1111111111111111",     // being written: held below
    };
    for (const char* name : stale) test::writeBytes(folder / name, {9});
    for (const char* name : others) test::writeBytes(folder / name, {8});
    // Index 5 has to stay the entry meant to be locked; a name inserted before it would shift it.
    // The lock lasts as long as held does, to the end of the test.
    File held = File::open((folder / others[5]).string(), File::Access::ReadWrite);
    ASSERT_TRUE(held.tryLockExclusive());

    {
        ReplacementFile replacement(target);
        const Bytes content = {4};
        replacement.file().writeAt(0, content);
        replacement.commit();
    }
    for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const char* name : others) EXPECT_EQ(test::readBytes(folder / name), Bytes{8}) << name;
    EXPECT_EQ(test::readBytes(target), Bytes{4});
}

TEST_F(ReplacementFileTest, TheTemporaryFileIsLockedWhileItIsWritten) {
    const std::string target = (folder / "db.mdb").string();
    ReplacementFile replacement(target);
    // Both handles belong to this process, so the lock has to count between two openings of a file
    // and not only between processes.
    File other = File::open(replacement.temporaryPath(), File::Access::ReadWrite);
    EXPECT_FALSE(other.tryLockExclusive());
    // Another replacement of the same target beginning now leaves it alone.
    { ReplacementFile second(target); }
    EXPECT_TRUE(std::filesystem::exists(test::pathFromUtf8(replacement.temporaryPath())));
}

TEST_F(ReplacementFileTest, AMissingFolderIsAFailure) {
    // The subfolder is never made, and the failure has to come from the constructor already.
    EXPECT_THROW(ReplacementFile((folder / "no" / "set.ini").string()), FileError);
}

}  // namespace
}  // namespace kestravon
