#pragma once
// The real folder behind a served one (FolderMount.h). Its files are reached only by their names inside
// the folder, through the descriptor opened at the start, and only plain files count: a symbolic link, a
// folder or a device is not there for the served folder, so that nothing outside the folder is reached.
//
// Every call returns 0 (or a descriptor) on success and a negative errno value on failure, as FUSE
// takes them. followLink is only for the served file, whose name the user gave and may be a link.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>

#include <functional>
#include <string>

namespace kestravon {

class RealFolder {
public:
    // Throws FileError when the folder cannot be opened.
    explicit RealFolder(const std::string& path);
    RealFolder(const RealFolder&) = delete;
    RealFolder& operator=(const RealFolder&) = delete;
    ~RealFolder();

    int folderStatus(struct stat& status) const;
    int fileSystemStatus(struct statvfs& status) const;
    // -ENOENT for a name that is not a plain file.
    int fileStatus(const std::string& name, bool followLink, struct stat& status) const;
    // Each entry but "." and "..", with whether it is a plain file (a link is not).
    int list(const std::function<void(const char* name, bool plainFile)>& entry) const;

    // A descriptor of the plain file, opened with the access, synchronisation and truncation (O_TRUNC) of flags.
    int open(const std::string& name, int flags) const;
    // A new plain file, or the existing one unless flags hold O_EXCL; -EPERM where the name is taken by
    // something else.
    int create(const std::string& name, int flags, mode_t mode) const;
    int remove(const std::string& name) const;
    // flags: 0 or RENAME_NOREPLACE. The new name may only be free or a plain file's, else -EPERM.
    int rename(const std::string& from, const std::string& to, unsigned flags) const;

    int truncate(const std::string& name, off_t length) const;
    int setTimes(const std::string& name, bool followLink, const struct timespec times[2]) const;
    int setMode(const std::string& name, bool followLink, mode_t mode) const;
    int setOwner(const std::string& name, bool followLink, uid_t owner, gid_t group) const;

private:
    // Runs change with a path that leads to exactly the plain file found by the name.
    int changeFile(const std::string& name, bool followLink, const std::function<int(const char* path)>& change) const;

    int descriptor_ = -1;
};

}  // namespace kestravon
