#include "platform/ReplacementFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/FileCallHook.h"
#include "platform/FileError.h"

namespace kestravon {
namespace {

// Readable by its owner only until it takes the target's place: it may hold deciphered text.
constexpr unsigned kWhileWritten = 0600;

struct FolderAndName {
    std::string folder;  // "" for the current folder
    std::string name;
};

FolderAndName split(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool sameFile(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A temporary file of ours: an ordinary file of the running user (or, for root, of the target's owner,
// whose owner it got), that no one holds locked: its writer has ended without removing it.
void removeIfStale(const std::string& path, uid_t targetOwner) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    if (named.st_uid != ::geteuid() && named.st_uid != targetOwner) return;
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat opened {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &opened) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named)) {
        try {
            passFileCallHook(FileOperation::Remove, path);
            ::unlink(path.c_str());
        } catch (const FileError&) {
            // Left for a later replacement.
        }
    }
    ::close(descriptor);
}

}  // namespace

void ReplacementFile::refuseUnlessReplaceable(const std::string& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return;
    throw FileError(FileOperation::Open, target, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
}

File ReplacementFile::createTemporary(const std::string&, const std::string& temporaryPath, unsigned) {
    return File::createNew(temporaryPath, kWhileWritten);
}

void ReplacementFile::keepTargetAttributes() {
    struct stat target {};
    if (::stat(target_.c_str(), &target) != 0) {
        file_.setPermissions(permissionsForNewFile_);
        return;
    }
    // Owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    file_.setOwner(target.st_uid, target.st_gid);
    file_.setPermissions(target.st_mode & 07777);
}

void ReplacementFile::removeStaleTemporaries(const std::string& target) noexcept {
    try {
        const FolderAndName parts = split(target);
        const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(parts.folder.empty() ? "." : parts.folder.c_str()),
                                                         ::closedir);
        if (!folder) return;
        struct stat targetStatus {};
        const uid_t targetOwner = ::stat(target.c_str(), &targetStatus) == 0 ? targetStatus.st_uid : ::geteuid();
        while (const dirent* entry = ::readdir(folder.get())) {
            if (isTemporaryOf(entry->d_name, parts.name)) removeIfStale(parts.folder + entry->d_name, targetOwner);
        }
    } catch (...) {
        // Memory for a path: the clean-up waits for a later replacement.
    }
}

void ReplacementFile::discardTemporary(const std::string& temporaryPath) noexcept { ::unlink(temporaryPath.c_str()); }

}  // namespace kestravon
