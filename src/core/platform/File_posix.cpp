#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/BlockingDescriptor_posix.h"
#include "platform/FileCallHook.h"
#include "platform/FileError.h"

// Locks of an open file (F_OFD_SETLK): a process's own (F_SETLK) would end with any descriptor of the
// file that it closes, and would not keep its other descriptors out.
#ifndef F_OFD_SETLK
#error "the system has no open file description locks"
#endif

namespace kestravon {
namespace {

[[noreturn]] void fail(FileOperation operation, const std::string& path) { throw FileError(operation, path, errno); }

constexpr int kAbsent = -1;

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// Whether the path names an ordinary file that nobody may write.
bool isReadOnlyFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & kAnyWrite) == 0;
}

// Opening without blocking keeps a FIFO or device from stalling the program before it is refused.
// kAbsent when nothing stands under the path, which many callers expect and which therefore throws
// nothing; every other failure throws.
int openOrdinaryIfPresent(const std::string& path, int flags) {
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        const int errorCode = errno;
        if (errorCode == ENOENT) return kAbsent;
        if (errorCode == EACCES && writing && isReadOnlyFile(path)) {
            throw FileError::readOnlyFile(FileOperation::Open, path);
        }
        throw FileError(FileOperation::Open, path, errorCode);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int errorCode = errno;
        ::close(descriptor);
        throw FileError(FileOperation::Open, path, errorCode);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw FileError(FileOperation::Open, path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    }
    // A file that nobody may write is read-only also for the superuser, whom permission bits do not stop,
    // as Windows refuses a read-only file even to an administrator.
    if (writing && (status.st_mode & kAnyWrite) == 0) {
        ::close(descriptor);
        throw FileError::readOnlyFile(FileOperation::Open, path);
    }
    if (const int errorCode = makeBlocking(descriptor); errorCode != 0) {
        ::close(descriptor);
        throw FileError(FileOperation::Open, path, errorCode);
    }
    return descriptor;
}

int openOrdinary(const std::string& path, int flags) {
    const int descriptor = openOrdinaryIfPresent(path, flags);
    if (descriptor == kAbsent) throw FileError(FileOperation::Open, path, ENOENT);
    return descriptor;
}

int openFlagsFor(File::Access access, File::Links links) {
    return (access == File::Access::Read ? O_RDONLY : O_RDWR) | (links == File::Links::Refuse ? O_NOFOLLOW : 0);
}

// The hook's answer for a file that may be absent: false when it makes the file so (ENOENT).
bool hookLetsOpen(FileOperation operation, const std::string& path) {
    try {
        passFileCallHook(operation, path);
        return true;
    } catch (const FileError& failure) {
        if (failure.errorCode() == ENOENT) return false;
        throw;
    }
}

// What FAT and exFAT answer (and a user other than root asking for another owner): the file system keeps
// what it gives every file instead.
bool cannotKeepAttributes(int errorCode) {
    return errorCode == EPERM || errorCode == EOPNOTSUPP || errorCode == ENOSYS;
}

// A lock of the kind fcntl takes on the bytes from offset on, length of them (0: to the end and beyond).
struct flock rangeOf(short type, std::uint64_t offset, std::uint64_t length) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    return range;  // l_pid stays 0, as open file description locks want it
}

// A write lock over the whole file, also over what it may grow by (a length of 0), of the kind that
// fcntl takes; a file open only for reading can take a read lock at most, which still keeps every writer
// out. It belongs to the open file, as the flock does, so that closing another descriptor of the same
// file does not drop it.
bool lockAgainstRecordLocks(int descriptor, const std::string& path) {
    passFileCallHook(FileOperation::Lock, path);
    const int accessMode = accessModeOf(descriptor);
    if (accessMode < 0) fail(FileOperation::Lock, path);
    const bool readOnly = accessMode == O_RDONLY;
    struct flock wholeFile = rangeOf(readOnly ? F_RDLCK : F_WRLCK, 0, 0);
    while (::fcntl(descriptor, F_OFD_SETLK, &wholeFile) != 0) {
        if (errno == EAGAIN || errno == EACCES) return false;
        if (errno != EINTR) fail(FileOperation::Lock, path);
    }
    return true;
}

}  // namespace

File File::openHeld(const std::string& path) {
    passFileCallHook(FileOperation::Open, path);
    return File(openOrdinary(path, O_RDONLY | O_NOFOLLOW), path);
}

File File::openForLocking(const std::string& path) {
    passFileCallHook(FileOperation::Open, path);
    return File(openOrdinary(path, O_RDWR | O_NOFOLLOW), path);
}

File File::open(const std::string& path, Access access, Links links) {
    passFileCallHook(FileOperation::Open, path);
    return File(openOrdinary(path, openFlagsFor(access, links)), path);
}

std::optional<File> File::openIfPresent(const std::string& path, Access access, Links links) {
    if (!hookLetsOpen(FileOperation::Open, path)) return std::nullopt;
    const int descriptor = openOrdinaryIfPresent(path, openFlagsFor(access, links));
    if (descriptor == kAbsent) return std::nullopt;
    return File(descriptor, path);
}

File File::createNew(const std::string& path, unsigned permissions) {
    passFileCallHook(FileOperation::Open, path);
    // O_EXCL makes the check and the creation one step, and also refuses a symbolic link under
    // that name, even a dangling one.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (descriptor < 0) fail(FileOperation::Open, path);
    File file(descriptor, path);
    // From here on the new file exists, so a failure must unlink it. Its descriptor is closed when
    // file goes out of scope.
    try {
        // The creation mask must not narrow the permissions asked for.
        file.setPermissions(permissions);
    } catch (const FileError&) {
        ::unlink(path.c_str());
        throw;
    }
    return file;
}

File File::createNewHeld(const std::string& path, unsigned permissions) {
    File file = createNew(path, permissions);
    try {
        // Nobody else can know the new file yet, unless it was removed and made again under its name.
        if (!file.tryLockExclusive()) throw FileError(FileOperation::Lock, path, EAGAIN);
    } catch (const FileError&) {
        ::unlink(path.c_str());
        throw;
    }
    return file;
}

#ifdef O_TMPFILE
namespace {

// Linux names an unnamed file by linking its descriptor's entry in /proc, which a process that is not
// privileged may do too; without /proc mounted there, such a file could never get its name.
bool unnamedFilesCanBeNamed() {
    static const bool canBeNamed = ::access("/proc/self/fd", X_OK) == 0;
    return canBeNamed;
}

}  // namespace

std::optional<File> File::createUnnamed(const std::string& path, unsigned permissions) {
    if (!unnamedFilesCanBeNamed()) return std::nullopt;
    int descriptor = -1;
    try {
        passFileCallHook(FileOperation::Open, path);
        descriptor = ::open(folderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, permissions);
        if (descriptor < 0) fail(FileOperation::Open, path);
    } catch (const FileError& failure) {
        // The file system's answer, or that of a kernel that does not know the flag and takes the folder.
        const int errorCode = failure.errorCode();
        if (errorCode == EOPNOTSUPP || errorCode == EISDIR || errorCode == EINVAL) return std::nullopt;
        throw;
    }
    File file(descriptor, path);
    // The creation mask must not narrow the permissions asked for; a failure leaves nothing, as the file
    // goes with its descriptor.
    file.setPermissions(permissions);
    return file;
}
#else
std::optional<File> File::createUnnamed(const std::string&, unsigned) { return std::nullopt; }
#endif

void File::nameAs(const std::string& name) {
    passFileCallHook(FileOperation::Rename, name);
    const std::string entry = "/proc/self/fd/" + std::to_string(handle_);
    if (::linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        fail(FileOperation::Rename, name);
    }
}

void File::release(Handle handle) noexcept { ::close(handle); }

std::size_t File::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    passFileCallHook(FileOperation::Read, path_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count =
            ::pread(handle_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (count < 0) {
            if (errno == EINTR) continue;
            fail(FileOperation::Read, path_);
        }
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

void File::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    passFileCallHook(FileOperation::Write, path_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count =
            ::pwrite(handle_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (count < 0) {
            if (errno == EINTR) continue;
            fail(FileOperation::Write, path_);
        }
        if (count == 0) throw FileError(FileOperation::Write, path_, EIO);
        done += static_cast<std::size_t>(count);
    }
}

void File::flush() {
    passFileCallHook(FileOperation::Flush, path_);
    if (::fsync(handle_) != 0) fail(FileOperation::Flush, path_);
}

void File::startFlush(std::uint64_t offset, std::uint64_t length) {
    passFileCallHook(FileOperation::Flush, path_);
#if defined(__linux__)
    if (::sync_file_range(handle_, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE) !=
        0) {
        fail(FileOperation::Flush, path_);
    }
#else
    (void)offset;
    (void)length;
#endif
}

std::uint64_t File::size() {
    passFileCallHook(FileOperation::Inspect, path_);
    struct stat status {};
    if (::fstat(handle_, &status) != 0) fail(FileOperation::Inspect, path_);
    return static_cast<std::uint64_t>(status.st_size);
}

FileIdentity File::identity() {
    passFileCallHook(FileOperation::Inspect, path_);
    struct stat status {};
    if (::fstat(handle_, &status) != 0) fail(FileOperation::Inspect, path_);
    // The inode number is unique only within one device, so both are needed.
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

FileOwner File::owner() {
    passFileCallHook(FileOperation::Inspect, path_);
    struct stat status {};
    if (::fstat(handle_, &status) != 0) fail(FileOperation::Inspect, path_);
    // The decimal text must stay the same as the one that ownedByRunningUser builds.
    return {std::to_string(status.st_uid)};
}

void File::truncate(std::uint64_t length) {
    passFileCallHook(FileOperation::Truncate, path_);
    while (::ftruncate(handle_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) fail(FileOperation::Truncate, path_);
    }
}

// Takes the flock first and the record lock second, and holds both or neither: when the second is
// refused or throws, the flock is dropped again. Neither call waits for another holder. There is
// no unlock method, since both locks last until the file is closed.
bool File::tryLockExclusive() {
    passFileCallHook(FileOperation::Lock, path_);
    while (::flock(handle_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        if (errno != EINTR) fail(FileOperation::Lock, path_);
    }
    try {
        if (lockAgainstRecordLocks(handle_, path_)) return true;
    } catch (const FileError&) {
        ::flock(handle_, LOCK_UN);
        throw;
    }
    ::flock(handle_, LOCK_UN);
    return false;
}

bool File::tryLockRange(std::uint64_t offset, std::uint64_t length, RangeLock lock) {
    passFileCallHook(FileOperation::Lock, path_);
    struct flock range = rangeOf(lock == RangeLock::Shared ? F_RDLCK : F_WRLCK, offset, length);
    while (::fcntl(handle_, F_OFD_SETLK, &range) != 0) {
        if (errno == EAGAIN || errno == EACCES) return false;
        if (errno != EINTR) fail(FileOperation::Lock, path_);
    }
    return true;
}

bool File::rangeUnlocked(std::uint64_t offset, std::uint64_t length) {
    passFileCallHook(FileOperation::Lock, path_);
    // Asking takes nothing, and needs no write access.
    struct flock range = rangeOf(F_WRLCK, offset, length);
    while (::fcntl(handle_, F_OFD_GETLK, &range) != 0) {
        if (errno != EINTR) fail(FileOperation::Lock, path_);
    }
    return range.l_type == F_UNLCK;
}

void File::close() {
    // A second close() does nothing and does not pass the hook.
    if (handle_ == kClosed) return;
    passFileCallHook(FileOperation::Close, path_);
    // The handle is marked closed before the result is known, so the destructor cannot close the
    // same number again after a failure, when it may already belong to another file. If the hook
    // throws instead, the handle is still open and the destructor releases it.
    const int result = ::close(std::exchange(handle_, kClosed));
    if (result != 0 && errno != EINTR) fail(FileOperation::Close, path_);
}

void File::shareWithStartedPrograms() {
    passFileCallHook(FileOperation::SetAttributes, path_);
    const int flags = ::fcntl(handle_, F_GETFD);
    if (flags < 0 || ::fcntl(handle_, F_SETFD, flags & ~FD_CLOEXEC) != 0) fail(FileOperation::SetAttributes, path_);
}

void File::takeAccessRulesOf(File& model) {
    passFileCallHook(FileOperation::Inspect, model.path_);
    struct stat status {};
    if (::fstat(model.handle_, &status) != 0) fail(FileOperation::Inspect, model.path_);
    setOwner(status.st_uid, status.st_gid);
    setPermissions(status.st_mode & 0666);
}

void File::shareLocksWithStartedPrograms() { shareWithStartedPrograms(); }

unsigned File::permissions() {
    passFileCallHook(FileOperation::Inspect, path_);
    struct stat status {};
    if (::fstat(handle_, &status) != 0) fail(FileOperation::Inspect, path_);
    // Drops the file type bits and keeps set-user-ID, set-group-ID and sticky: 0100644 becomes
    // 0644.
    return status.st_mode & 07777;
}

void File::setPermissions(unsigned permissions) {
    // The hook is inside the try block, so an EPERM from a test is swallowed just like one from
    // the file system.
    try {
        passFileCallHook(FileOperation::SetAttributes, path_);
        if (::fchmod(handle_, permissions) != 0) fail(FileOperation::SetAttributes, path_);
    } catch (const FileError& failure) {
        if (!cannotKeepAttributes(failure.errorCode())) throw;
    }
}

void File::setOwner(std::uint32_t owner, std::uint32_t group) {
    try {
        passFileCallHook(FileOperation::SetAttributes, path_);
        if (::fchown(handle_, owner, group) == 0) return;
        // A user may still give the file a group of their own.
        if (errno != EPERM || ::fchown(handle_, static_cast<uid_t>(-1), group) != 0) {
            fail(FileOperation::SetAttributes, path_);
        }
    } catch (const FileError& failure) {
        if (!cannotKeepAttributes(failure.errorCode())) throw;
    }
}

// "/a/db" gives 3 and "db" gives 0. A path that ends in a slash gives its full length, so the name
// is empty.
std::size_t fileNameOffset(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

PathKind pathKind(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // A path that cannot be inspected for another reason is left to open() to report.
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
    }
    if (S_ISREG(status.st_mode)) return PathKind::OrdinaryFile;
    if (S_ISDIR(status.st_mode)) return PathKind::Folder;
    return PathKind::Special;
}

bool entryExists(const std::string& path) {
    passFileCallHook(FileOperation::Inspect, path);
    struct stat status {};
    // lstat looks at the link itself, so a dangling link counts as an entry here although pathKind
    // calls it Missing.
    if (::lstat(path.c_str(), &status) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return false;
    fail(FileOperation::Inspect, path);
}

std::string realFileOf(const std::string& path) {
    passFileCallHook(FileOperation::Inspect, path);
    struct stat status {};
    // A path that cannot be inspected also comes back unchanged, and the caller's next call on it
    // meets the error.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    // Given a null buffer, realpath allocates the result with malloc, hence the release through
    // free. It resolves links in the folders too, and fails on a dangling link.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) fail(FileOperation::Inspect, path);
    return resolved.get();
}

std::string absolutePathOf(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (!current) fail(FileOperation::Inspect, path);
    return std::string(current.get()) + "/" + path;
}

bool isFileHeld(const std::string& path) {
    passFileCallHook(FileOperation::Lock, path);
    const int descriptor = openOrdinaryIfPresent(path, O_RDONLY | O_NOFOLLOW);
    if (descriptor == kAbsent) return false;
    // The holder's exclusive flock keeps every other open file description from taking one, in this process
    // too; a shared one, as asked for here, keeps nobody else who asks from finding out.
    int result = 0;
    while ((result = ::flock(descriptor, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const int errorCode = errno;
    ::close(descriptor);
    if (result == 0) return false;
    if (errorCode == EWOULDBLOCK) return true;
    throw FileError(FileOperation::Lock, path, errorCode);
}

// Compares with the effective user ID, which is also the owner that new files normally get.
bool ownedByRunningUser(const FileOwner& owner) { return owner.id == std::to_string(::geteuid()); }

std::optional<std::uint64_t> fileLength(const std::string& path) {
    struct stat status {};
    // A folder, a device and a failed stat all count as no file; a link is measured by its target.
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

bool sameFile(const std::string& first, const std::string& second) {
    struct stat firstStatus {};
    struct stat secondStatus {};
    if (::stat(first.c_str(), &firstStatus) != 0 || ::stat(second.c_str(), &secondStatus) != 0) return false;
    return firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

void replaceFile(const std::string& from, const std::string& to) {
    passFileCallHook(FileOperation::Rename, to);
    // rename works only within one file system, so from has to lie on the same one as to. The
    // error names the target.
    if (::rename(from.c_str(), to.c_str()) != 0) fail(FileOperation::Rename, to);
}

void removeFile(const std::string& path) {
    passFileCallHook(FileOperation::Remove, path);
    if (::unlink(path.c_str()) != 0) fail(FileOperation::Remove, path);
}

void flushFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    passFileCallHook(FileOperation::Flush, folder);
    // A folder can be opened only for reading, which is enough for fsync.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) fail(FileOperation::Flush, folder);
    const int result = ::fsync(descriptor);
    const int errorCode = errno;
    ::close(descriptor);
    if (result != 0) throw FileError(FileOperation::Flush, folder, errorCode);
}

void createFolders(const std::string& path, unsigned permissions) {
    // Ends the recursion at the nearest folder that exists. For "a/b/c" with only "a" present,
    // "a/b" is made before "a/b/c".
    if (path.empty() || pathKind(path) == PathKind::Folder) return;
    const std::string parent = folderOf(path);
    if (parent != path) createFolders(parent, permissions);
    passFileCallHook(FileOperation::Write, path);
    if (::mkdir(path.c_str(), permissions) != 0) {
        if (errno == EEXIST && pathKind(path) == PathKind::Folder) return;  // made meanwhile by another process
        fail(FileOperation::Write, path);
    }
    // The creation mask must not narrow what was asked for.
    if (::chmod(path.c_str(), permissions) != 0) fail(FileOperation::Write, path);
}

}  // namespace kestravon
