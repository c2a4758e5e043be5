// What a replacement does with what only POSIX systems have: FIFOs, sockets and devices, permission bits,
// owners, and file systems that keep no permission bits or locks (FAT and exFAT through FUSE).
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TestFiles.h"
#include "platform/FileCallHook.h"
#include "platform/ReplacementFile.h"

namespace kestravon {
namespace {

using test::Bytes;

class ReplacementFilePosixTest : public ::testing::Test {
protected:
    // A sorted set makes lists taken before and after comparable, since directory_iterator gives
    // entries in no fixed order.
    std::set<std::string> namesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Declared before target, whose initialiser uses it: members are built in the order of
    // declaration.
    test::TemporaryFolder folder;
    const std::string target = (folder / "db.mdb").string();
};

// Looks with lstat at the entry itself, so for a link the inode and mode are the link's and not
// those of what it points to. A failed call is recorded and gives a zeroed status, as ASSERT
// cannot be used in a function that returns a value.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// bind makes the name in the file system, and the name outlives the close of the descriptor, so
// the caller finds a socket nobody listens on. A failed ASSERT returns from this function alone,
// not from the test.
void makeSocket(const std::string& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because strcpy also writes the terminating null.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(socket);
}

TEST_F(ReplacementFilePosixTest, WhatIsNotAnOrdinaryFileIsNeverReplaced) {
    const struct {
        const char* what;
        std::function<std::string()> make;
        int errorCode;
    } cases[] = {
        {"a FIFO",
         [&] {
             const std::string p = (folder / "fifo").string();
             ::mkfifo(p.c_str(), 0644);
             return p;
         },
         EINVAL},
        {"a socket",
         [&] {
             const std::string p = (folder / "socket").string();
             makeSocket(p);
             return p;
         },
         EINVAL},
        {"a link to a device",
         [&] {
             const std::string p = (folder / "null").string();
             std::filesystem::create_symlink("/dev/null", p);
             return p;
         },
         EINVAL},
        {"a folder",
         [&] {
             const std::string p = (folder / "sub").string();
             std::filesystem::create_directory(p);
             return p;
         },
         EISDIR},
    };
    // The entries of earlier cases stay in the folder, so the names are taken afresh after each
    // make and compared with the same list after the attempt.
    for (const auto& c : cases) {
        const std::string path = c.make();
        const struct stat before = statusOf(path);
        const std::set<std::string> names = namesInFolder();
        try {
            ReplacementFile replacement(path);
            ADD_FAILURE() << c.what << " was taken for a file to replace";
        } catch (const FileError& failure) {
            EXPECT_EQ(failure.errorCode(), c.errorCode) << c.what;
            EXPECT_EQ(failure.path(), path) << c.what;
        }
        const struct stat after = statusOf(path);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(namesInFolder(), names) << c.what;
    }
}

// A file that became a FIFO while the new content was written is not replaced either.
TEST_F(ReplacementFilePosixTest, ATargetThatBecameAFifoMeanwhileIsNotReplaced) {
    test::writeBytes(target, {1});
    // The target is still an ordinary file here, so construction succeeds and the refusal can come
    // only from commit, which has to look at the target again.
    ReplacementFile replacement(target);
    std::filesystem::remove(target);
    ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    EXPECT_THROW(replacement.commit(), FileError);
    EXPECT_TRUE(S_ISFIFO(statusOf(target).st_mode));
}

TEST_F(ReplacementFilePosixTest, TheNewContentIsTheOwnersAloneUntilItTakesTheTargetsPlace) {
    test::writeBytes(target, {1, 2, 3});
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    // With an empty mask the 0600 checked below must come from the mode the replacement asks for;
    // a mask of 077 would turn even 0666 into 0600. The mask belongs to the whole process, so it
    // is put back at once.
    const mode_t previousMask = ::umask(0);
    ReplacementFile replacement(target);
    ::umask(previousMask);
    const Bytes content = {4};
    replacement.file().writeAt(0, content);
    EXPECT_EQ(statusOf(replacement.temporaryPath()).st_mode & 07777, 0600u);
    replacement.commit();
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0664u);
    EXPECT_EQ(test::readBytes(target), content);
}

TEST_F(ReplacementFilePosixTest, AsRootTheReplacementKeepsTheTargetsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    test::writeBytes(target, {1, 2, 3});
    // Owner and group get different numbers, so mixing them up would show. chmod follows because a
    // change of owner can clear the set-user-ID bit.
    ASSERT_EQ(::chown(target.c_str(), 65534, 65533), 0);
    ASSERT_EQ(::chmod(target.c_str(), 04640), 0);  // set-user-ID survives the change of owner too
    ReplacementFile replacement(target);
    const Bytes content = {4};
    replacement.file().writeAt(0, content);
    replacement.commit();
    const struct stat status = statusOf(target);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65533u);
    EXPECT_EQ(status.st_mode & 07777, 04640u);
}

// FAT and exFAT through FUSE refuse permission bits and owners (EPERM, ENOSYS) or locks (ENOLCK); the
// replacement goes through there. Any other failure of those steps leaves everything as it was.
TEST_F(ReplacementFilePosixTest, FileSystemsWithoutPermissionsOrLocksAreServedAndOtherFailuresLeaveNothing) {
    const struct {
        const char* what;
        FileOperation operation;
        int errorCode;
        bool completes;
    } cases[] = {
        {"no permission bits", FileOperation::SetAttributes, EPERM, true},
        {"no permission calls", FileOperation::SetAttributes, ENOSYS, true},
        {"no locks", FileOperation::Lock, ENOLCK, true},
        {"a failing permission change", FileOperation::SetAttributes, EIO, false},
        {"a failing lock", FileOperation::Lock, EIO, false},
    };
    for (const bool targetExists : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (targetExists ? ", replacing" : ", new file");
            // The last pass of the case before may have completed and left a replaced target.
            std::filesystem::remove(target);
            if (targetExists) test::writeBytes(target, {1, 2, 3});
            // Each pass lets one call of the operation fail, the next one each time. If a
            // replacement makes two such calls, pass 1 fails the first, pass 2 the second, and
            // pass 3 sees 2 < 3 and ends the loop without having failed any.
            for (int failing = 1;; ++failing) {
                int seen = 0;
                bool done = false;
                try {
                    // The scope is opened before the replacement and so closes after it: the
                    // clean-up of a failed replacement runs under the hook too. seen grows only
                    // for the operation under test, as && stops before ++seen for others; 0 lets a
                    // call go on.
                    const FileCallHookScope failingCall([&](FileOperation operation, const std::string&) {
                        return operation == c.operation && ++seen == failing ? c.errorCode : 0;
                    });
                    ReplacementFile replacement(target);
                    const Bytes content = {7, 7};
                    replacement.file().writeAt(0, content);
                    replacement.commit();
                    done = true;
                } catch (const FileError& failure) {
                    EXPECT_EQ(failure.errorCode(), c.errorCode) << what;
                }
                if (seen < failing) break;  // every such call has failed once
                EXPECT_EQ(done, c.completes) << what << ", call " << failing;
                // A new file that failed leaves an empty folder; otherwise db.mdb stands alone,
                // without a temporary file.
                EXPECT_EQ(namesInFolder(),
                          done || targetExists ? std::set<std::string>{"db.mdb"} : std::set<std::string>{})
                    << what << ", call " << failing;
                if (done) {
                    EXPECT_EQ(test::readBytes(target), (Bytes{7, 7})) << what;
                    test::writeBytes(target, {1, 2, 3});
                    if (!targetExists) std::filesystem::remove(target);
                } else if (targetExists) {
                    EXPECT_EQ(test::readBytes(target), (Bytes{1, 2, 3})) << what;
                }
            }
        }
    }
}

TEST_F(ReplacementFilePosixTest, StaleTemporariesThatAreNotPlainFilesOfOursStay) {
    test::writeBytes(target, {1});
    // The name has the form of a temporary file's, so only what the entry is can keep it.
    const std::string linked = target + ".kestravon-0123456789abcdef";
    std::filesystem::create_symlink(folder / "elsewhere", linked);
    test::writeBytes(folder / "elsewhere", {2});
    std::vector<std::string> kept = {"db.mdb", "db.mdb.kestravon-0123456789abcdef", "elsewhere"};
    if (::geteuid() == 0) {
        const std::string foreign = target + ".kestravon-fedcba9876543210";
        test::writeBytes(foreign, {3});
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);  // another user's, who does not own the target
        kept.push_back("db.mdb.kestravon-fedcba9876543210");
    }
    { ReplacementFile replacement(target); }
    // Beginning and dropping a replacement is enough to start the removal of stale files. The
    // exact set also shows that the replacement's own temporary file is gone.
    EXPECT_EQ(namesInFolder(), std::set<std::string>(kept.begin(), kept.end()));
    EXPECT_EQ(test::readBytes(folder / "elsewhere"), Bytes{2});
}

}  // namespace
}  // namespace kestravon
