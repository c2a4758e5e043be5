#include "platform/RealFolder_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/BlockingDescriptor_posix.h"
#include "platform/FileError.h"

namespace kestravon {
namespace {

// What an opening through the served folder keeps of the program's flags: the access, the
// synchronisation and the truncation, which the folder's caller leaves to the opening (atomic_o_trunc).
constexpr int kKeptFlags = O_ACCMODE | O_SYNC | O_DSYNC | O_TRUNC;

// Has to run before any other call that may change errno, such as close().
int failure() { return -errno; }

int linkFlag(bool followLink) { return followLink ? 0 : AT_SYMLINK_NOFOLLOW; }

bool isDotOrDotDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Opening without blocking keeps a FIFO from stalling the folder before it is turned away.
int plainFileDescriptor(int folder, const std::string& name, int flags, mode_t mode = 0) {
    const int descriptor = ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (descriptor < 0) return failure();
    struct stat status {};
    const int result = ::fstat(descriptor, &status) != 0 ? failure() : S_ISREG(status.st_mode) ? 0 : -ENOENT;
    if (result != 0) {
        ::close(descriptor);
        return result;
    }
    if (const int errorCode = makeBlocking(descriptor); errorCode != 0) {
        ::close(descriptor);
        return -errorCode;
    }
    return descriptor;
}

}  // namespace

RealFolder::RealFolder(const std::string& path) {
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) throw FileError(FileOperation::Open, path, errno);
}

RealFolder::~RealFolder() { ::close(descriptor_); }

int RealFolder::folderStatus(struct stat& status) const { return ::fstat(descriptor_, &status) == 0 ? 0 : failure(); }

int RealFolder::fileSystemStatus(struct statvfs& status) const {
    return ::fstatvfs(descriptor_, &status) == 0 ? 0 : failure();
}

int RealFolder::fileStatus(const std::string& name, bool followLink, struct stat& status) const {
    if (::fstatat(descriptor_, name.c_str(), &status, linkFlag(followLink)) != 0) return failure();
    // The status is filled in even when the answer is -ENOENT because of the type.
    return S_ISREG(status.st_mode) ? 0 : -ENOENT;
}

int RealFolder::list(const std::function<void(const char* name, bool plainFile)>& entry) const {
    // A listing of its own, so that listings in several threads do not share a position.
    const int listed = ::openat(descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return failure();
    DIR* folder = ::fdopendir(listed);
    // Once fdopendir succeeds, the stream owns the descriptor and closedir closes it; until then
    // it must be closed here.
    if (folder == nullptr) {
        const int result = failure();
        ::close(listed);
        return result;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart.
    errno = 0;
    while (const dirent* found = ::readdir(folder)) {
        if (isDotOrDotDot(found->d_name)) continue;
        bool plain = found->d_type == DT_REG;
        // Some file systems do not report the type in the entry, so it is looked up, without
        // following a link.
        if (found->d_type == DT_UNKNOWN) {
            struct stat status {};
            plain = fileStatus(found->d_name, false, status) == 0;
        }
        entry(found->d_name, plain);
        // The lookup or the callback may have left an errno that would pass for a failed listing.
        errno = 0;
    }
    const int result = errno == 0 ? 0 : failure();
    ::closedir(folder);
    return result;
}

int RealFolder::open(const std::string& name, int flags) const {
    // With O_NOFOLLOW a symbolic link fails in openat itself, with -ELOOP rather than -ENOENT.
    return plainFileDescriptor(descriptor_, name, (flags & kKeptFlags) | O_NOFOLLOW);
}

int RealFolder::create(const std::string& name, int flags, mode_t mode) const {
    // The name of something that the served folder does not show is not free for a new file either.
    struct stat status {};
    if (::fstatat(descriptor_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode)) {
        return -EPERM;
    }
    // Without O_EXCL an existing plain file is opened with its content and mode unchanged.
    return plainFileDescriptor(descriptor_, name, (flags & (kKeptFlags | O_EXCL)) | O_CREAT | O_NOFOLLOW, mode);
}

int RealFolder::remove(const std::string& name) const {
    struct stat status {};
    if (const int result = fileStatus(name, false, status); result != 0) return result;
    return ::unlinkat(descriptor_, name.c_str(), 0) == 0 ? 0 : failure();
}

int RealFolder::rename(const std::string& from, const std::string& to, unsigned flags) const {
    struct stat status {};
    if (const int result = fileStatus(from, false, status); result != 0) return result;
    // A link or a folder under the new name is not the served folder's to replace.
    if (::fstatat(descriptor_, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode)) {
        return -EPERM;
    }
    // With RENAME_NOREPLACE an existing plain file under the new name gives -EEXIST.
    return ::renameat2(descriptor_, from.c_str(), descriptor_, to.c_str(), flags) == 0 ? 0 : failure();
}

int RealFolder::truncate(const std::string& name, off_t length) const {
    const int descriptor = plainFileDescriptor(descriptor_, name, O_WRONLY | O_NOFOLLOW);
    if (descriptor < 0) return descriptor;
    const int result = ::ftruncate(descriptor, length) == 0 ? 0 : failure();
    ::close(descriptor);
    return result;
}

int RealFolder::changeFile(const std::string& name, bool followLink,
                           const std::function<int(const char* path)>& change) const {
    // A descriptor that only names the file needs no right to read or write it, as changing its times,
    // mode or owner does not; the system's own link to the descriptor then leads to exactly that file.
    const int descriptor = ::openat(descriptor_, name.c_str(), O_PATH | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (descriptor < 0) return failure();
    struct stat status {};
    int result = ::fstat(descriptor, &status) != 0 ? failure() : -ENOENT;
    if (result == -ENOENT && S_ISREG(status.st_mode)) {
        char path[32];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
        result = change(path) == 0 ? 0 : failure();
    }
    ::close(descriptor);
    return result;
}

int RealFolder::setTimes(const std::string& name, bool followLink, const struct timespec times[2]) const {
    // The flag is 0 because the path is itself a link that must be followed; followLink was
    // settled when changeFile opened the name.
    return changeFile(name, followLink, [times](const char* path) { return ::utimensat(AT_FDCWD, path, times, 0); });
}

int RealFolder::setMode(const std::string& name, bool followLink, mode_t mode) const {
    return changeFile(name, followLink, [mode](const char* path) { return ::chmod(path, mode); });
}

int RealFolder::setOwner(const std::string& name, bool followLink, uid_t owner, gid_t group) const {
    return changeFile(name, followLink, [owner, group](const char* path) { return ::chown(path, owner, group); });
}

}  // namespace kestravon
