/*
 * Exercises opening, reading, writing, locking, comparing, replacing and removing, with real files
 * in a temporary folder. Each FileTest has a fixture of its own, so the tests may reuse names such
 * as data.bin. Refusals arrive as FileError, whose errno value and operation the tests look at;
 * failures that a disk does not give on demand come from a hook that lasts for a scope. Locks are
 * tried between two openings in this process and, on POSIX systems, against other processes too.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "platform/FileCallHook.h"
#ifndef _WIN32
#include "ProcessRun.h"
#include "RecordLockHolder.h"
#include "SecondUser.h"
#endif
#ifdef _WIN32
#include "platform/WindowsError.h"
#include "platform/WindowsPath.h"
#endif

namespace kestravon {
namespace {

using test::Bytes;

class FileTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
};

TEST_F(FileTest, ReadsUpToTheEndAndWritesAtAPosition) {
    const auto path = folder / "data.bin";
    test::writeBytes(path, {1, 2, 3, 4, 5});
    File file = File::open(path.string(), File::Access::ReadWrite);

    // The 0xEE filler shows what readAt leaves alone: from offset 2 of 5 bytes only 3 can come,
    // and the other 5 places keep the filler.
    Bytes buffer(8, 0xEE);
    EXPECT_EQ(file.readAt(2, buffer), 3u);
    EXPECT_EQ(buffer, (Bytes{3, 4, 5, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

    const Bytes tail = {9, 9, 9};
    // Three bytes at offset 4 replace the last byte and add two, so the size becomes 4 + 3 = 7;
    // cutting to 6 then drops one of the nines.
    file.writeAt(4, tail);
    file.flush();
    EXPECT_EQ(file.size(), 7u);
    file.truncate(6);
    file.close();
    EXPECT_EQ(test::readBytes(path), (Bytes{1, 2, 3, 4, 9, 9}));
}

TEST_F(FileTest, OpeningRefusesWhatIsNotAnOrdinaryFile) {
    const struct {
        std::string path;
        int errorCode;
    } cases[] = {
        {(folder / "missing.mdb").string(), ENOENT},
        {folder.path().string(), EISDIR},
        {"", ENOENT},
#ifdef _WIN32
        {"NUL", EINVAL},  // a device
#endif
    };
    for (const auto& c : cases) {
        // Read access is tried as well because POSIX systems let a folder be opened for reading;
        // the refusal with EISDIR must not depend on asking to write.
        for (const auto access : {File::Access::Read, File::Access::ReadWrite}) {
            try {
                File::open(c.path, access);
                // ADD_FAILURE notes the failure and goes on, where FAIL would leave the test and
                // skip the remaining cases.
                ADD_FAILURE() << "opened " << c.path;
            } catch (const FileError& failure) {
                EXPECT_EQ(failure.errorCode(), c.errorCode) << c.path;
                EXPECT_EQ(failure.operation(), FileOperation::Open);
                EXPECT_EQ(failure.path(), c.path);
            }
        }
    }
    // A refused opening for writing must not have created the file on the way.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.mdb"));
}

// Only an absent file gives nothing, whether the system or the hook says it is absent; every other refusal
// is as open's.
TEST_F(FileTest, OpeningIfPresentGivesNothingOnlyForAnAbsentFile) {
    const auto present = (folder / "present.bin").string();
    test::writeBytes(present, {4, 5});
    const auto missing = (folder / "missing.bin").string();
    // The empty path counts as absent here, in line with the ENOENT that open gives for it.
    for (const auto& path : {missing, std::string()}) {
        EXPECT_FALSE(File::openIfPresent(path, File::Access::Read)) << path;
    }
    std::optional<File> file = File::openIfPresent(present, File::Access::ReadWrite, File::Links::Refuse);
    ASSERT_TRUE(file);
    Bytes buffer(2);
    EXPECT_EQ(file->readAt(0, buffer), 2u);
    EXPECT_EQ(buffer, (Bytes{4, 5}));

    std::vector<std::pair<std::string, int>> refused = {{folder.path().string(), EISDIR}};
#ifndef _WIN32
    const auto link = (folder / "link.bin").string();
    std::filesystem::create_symlink(present, link);
    // The link's target is present and opened well under its own name above, so the refusal is due
    // to the link alone. ELOOP must not be taken for absence.
    refused.emplace_back(link, ELOOP);
#endif
    for (const auto& [path, errorCode] : refused) {
        try {
            File::openIfPresent(path, File::Access::Read, File::Links::Refuse);
            ADD_FAILURE() << "opened " << path;
        } catch (const FileError& failure) {
            EXPECT_EQ(failure.errorCode(), errorCode) << path;
            EXPECT_EQ(failure.operation(), FileOperation::Open);
        }
    }

    for (const int injected : {ENOENT, EIO}) {
        // The hook returns the errno value a call is to fail with, or 0 to let it through. The
        // scope object lives for one turn of the loop, so ENOENT is no longer set when EIO has its
        // turn.
        const FileCallHookScope opensFail([injected](FileOperation operation, const std::string&) {
            return operation == FileOperation::Open ? injected : 0;
        });
        if (injected == ENOENT) {
            // The file does exist, so an empty result can come only from the hook's ENOENT.
            EXPECT_FALSE(File::openIfPresent(present, File::Access::Read));
            continue;
        }
        try {
            File::openIfPresent(present, File::Access::Read);
            ADD_FAILURE() << "opened with the failure " << injected;
        } catch (const FileError& failure) {
            EXPECT_EQ(failure.errorCode(), EIO);
        }
    }
}

// As Windows refuses a read-only file to an administrator, a file without any write permission is refused
// for writing also to the superuser, whom the system itself would let write it.
TEST_F(FileTest, AFileThatNobodyMayWriteOpensForReadingOnly) {
    namespace fs = std::filesystem;
    const auto path = folder / "read-only.mdb";
    test::writeBytes(path, {1, 2, 3});
    // Without an option, permissions replaces the whole mode, so no write bit is left for anyone.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        File::open(path.string(), File::Access::ReadWrite);
        ADD_FAILURE() << "opened for writing";
    } catch (const FileError& failure) {
        EXPECT_EQ(failure.errorCode(), EACCES);
        EXPECT_EQ(failure.operation(), FileOperation::Open);
        EXPECT_TRUE(failure.isReadOnlyFile());
    }
    Bytes buffer(3, 0);
    EXPECT_EQ(File::open(path.string(), File::Access::Read).readAt(0, buffer), 3u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3}));
    // Adding keeps the read bits. One write bit, the owner's, is enough for the file to stop
    // counting as read-only.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_NO_THROW(File::open(path.string(), File::Access::ReadWrite));
}

#ifndef _WIN32
// For another user a file is read-only only when nobody may write it; one that its owner may write is
// merely not that user's to write.
TEST_F(FileTest, AnotherUsersWritableFileIsNoReadOnlyFile) {
    std::string whyNot;
    const auto user = test::secondUser(whyNot);
    if (!user) GTEST_SKIP() << whyNot;
    namespace fs = std::filesystem;
    // The execute bit lets the second user reach files in the folder by name. In a folder closed
    // to others, both openings would fail with EACCES before the files' own modes mattered, and
    // the two cases would look alike.
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::others_exec);
    const auto ownersOnly = (folder / "owners.mdb").string();
    const auto nobodys = (folder / "nobodys.mdb").string();
    test::writeBytes(ownersOnly, {1});
    test::writeBytes(nobodys, {1});
    // Others may read both files and write neither; the two modes, 0604 and 0404, differ only in
    // the owner's write bit, which is what must decide the answer.
    fs::permissions(ownersOnly, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::permissions(nobodys, fs::perms::owner_read | fs::perms::others_read);
    // 1: refused, not as read-only; 2: refused as read-only; anything else: not so.
    const auto refusal = [](const std::string& path) {
        // The path is copied into the returned function, which is called after refusal itself has
        // returned.
        return [path] {
            try {
                File::open(path, File::Access::ReadWrite);
            } catch (const FileError& failure) {
                // A refusal with another code falls through to 0, as a successful opening does, so
                // either one shows up as a mismatch with the expected 1 or 2.
                if (failure.errorCode() == EACCES) return failure.isReadOnlyFile() ? 2 : 1;
            }
            return 0;
        };
    };
    EXPECT_EQ(test::runAsSecondUser(*user, refusal(ownersOnly)), 1);
    EXPECT_EQ(test::runAsSecondUser(*user, refusal(nobodys)), 2);
}
#endif

TEST_F(FileTest, CreatingNewRefusesAnExistingFile) {
    const auto path = (folder / "new.bin").string();
    // Closed at once, so that the second call is refused because the name exists and not because a
    // handle is still open.
    File::createNew(path, 0600).close();
    EXPECT_EQ(pathKind(path), PathKind::OrdinaryFile);
    EXPECT_THROW(File::createNew(path, 0600), FileError);
}

TEST_F(FileTest, TheHookMakesTheChosenCallFail) {
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, {1, 2, 3});
    File file = File::open(path, File::Access::ReadWrite);
    // Set after the file is opened, and failing only writes, so the read further down still goes
    // through to the disk.
    const FileCallHookScope writesFail(
        [](FileOperation operation, const std::string&) { return operation == FileOperation::Write ? EIO : 0; });

    const Bytes bytes = {7};
    try {
        file.writeAt(0, bytes);
        FAIL() << "the write went through";
    } catch (const FileError& failure) {
        EXPECT_EQ(failure.errorCode(), EIO);
        EXPECT_EQ(failure.operation(), FileOperation::Write);
    }
    // The failure must come in place of the write, not after it: the first byte is still 1, not 7.
    Bytes buffer(3);
    EXPECT_EQ(file.readAt(0, buffer), 3u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3}));
}

TEST_F(FileTest, AnExclusiveLockIsRefusedToASecondHolder) {
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, {1});
    // Two openings in the same process are enough for a conflict, so the lock belongs to the
    // opening and not to the process. Closing the first is what frees it for the second.
    File first = File::open(path, File::Access::ReadWrite);
    File second = File::open(path, File::Access::ReadWrite);
    EXPECT_TRUE(first.tryLockExclusive());
    EXPECT_FALSE(second.tryLockExclusive());
    first.close();
    EXPECT_TRUE(second.tryLockExclusive());
}

TEST_F(FileTest, PathsMayHoldAnyLetters) {
    // Joined as UTF-8 text, the form these functions take. On Windows, string() of a
    // std::filesystem::path gives the system's code page instead, which may lack some of these
    // letters.
    const std::string path = test::utf8Path(folder.path()) + "/База данных «Склад» №1.mdb";
    {
        File file = File::createNew(path, 0644);
        const Bytes bytes = {1, 2, 3};
        file.writeAt(0, bytes);
        file.close();
    }
    EXPECT_EQ(test::readBytes(test::pathFromUtf8(path)), (Bytes{1, 2, 3}));
    EXPECT_EQ(pathKind(path), PathKind::OrdinaryFile);
    EXPECT_EQ(fileLength(path), 3u);
    const std::string renamed = test::utf8Path(folder.path()) + "/Ёлка.mdb";
    replaceFile(path, renamed);
    EXPECT_EQ(File::open(renamed, File::Access::Read).size(), 3u);
    removeFile(renamed);
    EXPECT_EQ(pathKind(renamed), PathKind::Missing);
}

TEST_F(FileTest, PathKindsAndLengths) {
    const auto path = (folder / "data.bin").string();
    // Parentheses make 1234 zero bytes; braces would make a list of one value.
    test::writeBytes(path, Bytes(1234));
    EXPECT_EQ(pathKind(path), PathKind::OrdinaryFile);
    EXPECT_EQ(pathKind(folder.path().string()), PathKind::Folder);
    EXPECT_EQ(pathKind((folder / "nothing").string()), PathKind::Missing);
    EXPECT_EQ(fileLength(path), 1234u);
    // A folder or an empty path has no length to give, and that is told by an empty optional, not
    // by an exception or a 0 that could be taken for an empty file.
    EXPECT_EQ(fileLength(folder.path().string()), std::nullopt);
    EXPECT_EQ(fileLength(""), std::nullopt);
}

// The name and the folder of a path, as every part of the program splits a path: the root keeps its
// separator, and on Windows a drive's own current folder is the drive alone.
TEST(PathParts, TheFolderAndTheNameOfAPath) {
    // Only the last separator is taken off, so a//db.mdb leaves a/ as the folder, and a path that
    // ends in one has an empty name. A bare name lies in the current folder, written as a dot.
    // Outside Windows, C: is an ordinary folder name and the backslash an ordinary character, so
    // the same text splits differently there.
    const struct {
        std::string path;
        std::string folder;
        std::string name;
    } cases[] = {
        {"db.mdb", ".", "db.mdb"},
        {"data/db.mdb", "data", "db.mdb"},
        {"/data/db.mdb", "/data", "db.mdb"},
        {"/db.mdb", "/", "db.mdb"},
        {"/data/", "/data", ""},
        {"a//db.mdb", "a/", "db.mdb"},
#ifdef _WIN32
        {"C:\\db.mdb", "C:\\", "db.mdb"},
        {"C:/db.mdb", "C:/", "db.mdb"},
        {"C:db.mdb", "C:", "db.mdb"},
        {"C:\\data\\db.mdb", "C:\\data", "db.mdb"},
        {"\\\\server\\share\\db.mdb", "\\\\server\\share", "db.mdb"},
        {"data\\db.mdb", "data", "db.mdb"},
#else
        {"C:/db.mdb", "C:", "db.mdb"}, {"a:/db.mdb", "a:", "db.mdb"},     {"data\\db.mdb", ".", "data\\db.mdb"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folderOf(c.path), c.folder);
        // The offset may equal the length: for /data/ it is 6, where substr still gives an empty
        // string. Anything larger would make substr throw.
        EXPECT_EQ(c.path.substr(fileNameOffset(c.path)), c.name);
    }
}

TEST_F(FileTest, SameFileFollowsLinksButNotEqualContent) {
    const auto path = (folder / "data.bin").string();
    const auto copy = (folder / "copy.bin").string();
    const auto hardLink = (folder / "hard.bin").string();
    const auto symbolicLink = (folder / "soft.bin").string();
    test::writeBytes(path, {1, 2});
    test::writeBytes(copy, {1, 2});
    std::filesystem::create_hard_link(path, hardLink);
    std::error_code noSymbolicLinks;
    // The target is relative to the folder that holds the link, not to the current folder. The
    // error_code form keeps a system that refuses links from ending the test with an exception.
    std::filesystem::create_symlink("data.bin", symbolicLink, noSymbolicLinks);
#ifndef _WIN32
    ASSERT_FALSE(noSymbolicLinks);
#endif

    // The extra dot makes the two paths differ as text, so comparing strings would not be enough.
    EXPECT_TRUE(sameFile(path, (folder.path() / "." / "data.bin").string()));
    EXPECT_TRUE(sameFile(path, hardLink));
    // Windows lets only administrators and developers make symbolic links, and Wine none at all.
    if (!noSymbolicLinks) {
        EXPECT_TRUE(sameFile(symbolicLink, path));
    }
    EXPECT_FALSE(sameFile(path, copy));
    EXPECT_FALSE(sameFile(path, (folder / "nothing").string()));
    // A missing file is not even the same as itself. A shortcut that returns true for equal paths
    // would break this.
    EXPECT_FALSE(sameFile((folder / "nothing").string(), (folder / "nothing").string()));
}

TEST_F(FileTest, ReplacingAndRemoving) {
    const auto from = (folder / "new.bin").string();
    const auto to = (folder / "old.bin").string();
    test::writeBytes(from, {1});
    test::writeBytes(to, {2});
    // The target already exists and is replaced without complaint, whereas createNew refuses an
    // existing name.
    replaceFile(from, to);
    // Takes the path of the file whose entry changed, not that of the folder; the test asks only
    // that it does not throw.
    flushFolderOf(to);
    EXPECT_EQ(test::readBytes(to), Bytes{1});
    EXPECT_EQ(pathKind(from), PathKind::Missing);
    removeFile(to);
    EXPECT_EQ(pathKind(to), PathKind::Missing);
    // Removing is strict: a file that is already gone is an error, so a caller who does not mind
    // must handle it.
    EXPECT_THROW(removeFile(to), FileError);
}

#ifndef _WIN32
// File servers and many programs lock files with fcntl, which a flock does not see.
TEST_F(FileTest, ARecordLockOfAnotherProcessOnAnyPartOfTheFileIsSeen) {
    using test::RecordLockKind;
    using test::RecordLockType;
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, Bytes(1000));
    // Read locks stand beside write locks because an exclusive lock conflicts with both. In a file
    // of 1000 bytes the row at 999 touches only the last byte and the row at 5000 none that exists
    // yet, so a check limited to the present size would miss it.
    const test::RecordLock locks[] = {
        {RecordLockKind::Process, RecordLockType::Write, 0, 0},
        {RecordLockKind::Process, RecordLockType::Read, 100, 1},
        {RecordLockKind::Process, RecordLockType::Write, 5000, 10},  // beyond the end, where the file may grow
        {RecordLockKind::OpenFile, RecordLockType::Write, 0, 0},
        {RecordLockKind::OpenFile, RecordLockType::Read, 999, 1},
    };
    for (const auto& lock : locks) {
        SCOPED_TRACE(test::describe(lock));
        {
            // The inner block ends both the holder and the refused File. The success after it
            // shows that only the holder's lock stood in the way.
            const test::RecordLockHolder holder(path, lock);
            File file = File::open(path, File::Access::ReadWrite);
            EXPECT_FALSE(file.tryLockExclusive());
            // The flock taken first is given back, so that others are not kept out by a lock that failed.
            const test::ProcessResult flock = test::runProcess("/usr/bin/flock", {"--nonblock", path, "true"});
            // The file is still open at this point, which matters: closing it would release a
            // flock left behind and hide the mistake.
            EXPECT_EQ(flock.exitCode, 0) << flock.errors;
        }
        File file = File::open(path, File::Access::ReadWrite);
        EXPECT_TRUE(file.tryLockExclusive());
    }
}

TEST_F(FileTest, OurLockKeepsOutProgramsThatUseEitherKindOfLock) {
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, Bytes(10));
    File file = File::open(path, File::Access::ReadWrite);
    ASSERT_TRUE(file.tryLockExclusive());
    // One tryLockExclusive has to keep out users of both kinds of record lock and of flock, so
    // dropping either half of the locking would fail one of these three checks.
    EXPECT_FALSE(test::anotherProcessCouldLock(path, test::RecordLockKind::Process));
    EXPECT_FALSE(test::anotherProcessCouldLock(path, test::RecordLockKind::OpenFile));
    // With --nonblock the program gives up at once with a non-zero code. Without it, it would wait
    // for a lock that this test holds until the program returns.
    EXPECT_NE(test::runProcess("/usr/bin/flock", {"--nonblock", path, "true"}).exitCode, 0);
    file.close();
    EXPECT_TRUE(test::anotherProcessCouldLock(path, test::RecordLockKind::Process));
    EXPECT_EQ(test::runProcess("/usr/bin/flock", {"--nonblock", path, "true"}).exitCode, 0);
}
#endif

#ifdef _WIN32
TEST_F(FileTest, WhileLockedOtherHandlesCanNeitherReadNorWrite) {
    if (test::runsUnderWine()) GTEST_SKIP() << "Wine does not hold reads and writes to byte-range locks";
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, {1, 2, 3});
    File holder = File::open(path, File::Access::ReadWrite);
    // Opened before the lock is taken, so what is refused below is the reading and writing, not
    // the opening.
    File other = File::open(path, File::Access::ReadWrite);
    ASSERT_TRUE(holder.tryLockExclusive());

    Bytes buffer(3);
    EXPECT_EQ(holder.readAt(0, buffer), 3u);
    const Bytes bytes = {7};
    holder.writeAt(5, bytes);  // the lock also covers what the file grows by
    try {
        other.readAt(0, buffer);
        ADD_FAILURE() << "read a locked file";
    } catch (const FileError& failure) {
        // The refusal is expected as EBUSY, the value that the table of Windows codes below gives
        // for a lock violation.
        EXPECT_EQ(failure.errorCode(), EBUSY);
    }
    // The holder's write has grown the file from 3 to 6 bytes, so offset 5 is now its last byte,
    // and it is still closed to the other handle.
    EXPECT_THROW(other.writeAt(5, bytes), FileError);
}

TEST_F(FileTest, AFileThatAnotherProgramKeepsToItselfIsBusy) {
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, {1});
    // The share mode, the third argument, is 0: while this handle is open, Windows refuses other
    // openings of the file with a sharing violation.
    const HANDLE exclusive =
        ::CreateFileW(windowsPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    try {
        File::open(path, File::Access::ReadWrite);
        ADD_FAILURE() << "opened a file held exclusively";
    } catch (const FileError& failure) {
        EXPECT_EQ(failure.errorCode(), EBUSY);
    }
    ::CloseHandle(exclusive);
}

// Several Windows codes share one errno value, so the original code cannot be told from the
// result. A missing file, a missing folder and an invalid name all become ENOENT, while sharing
// and lock violations both become EBUSY, which the two tests above rely on.
TEST(WindowsError, CommonCodesMeanWhatTheirErrnoValuesMean) {
    const struct {
        unsigned long windowsError;
        int errorCode;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_INVALID_NAME, ENOENT},
        {ERROR_DIRECTORY, ENOTDIR},
        {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_WRITE_PROTECT, EROFS},
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_SHARING_VIOLATION, EBUSY},
        {ERROR_LOCK_VIOLATION, EBUSY},
        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
        {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
        {ERROR_CRC, EIO},
        {ERROR_NOT_READY, EIO},
        {ERROR_NETNAME_DELETED, EIO},
    };
    for (const auto& c : cases) EXPECT_EQ(errnoFromWindowsError(c.windowsError), c.errorCode) << c.windowsError;
}
#endif

}  // namespace
}  // namespace kestravon
