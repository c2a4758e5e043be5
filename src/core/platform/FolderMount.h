#pragma once
// Serving a folder as a file system of its own, through FUSE on Linux: the mount point shows the plain
// files of a real folder by the owner's rules (ServedFolder.h), one of them given by the owner, and
// programs work in it as in any folder until it is unmounted (fusermount3 -u) or the serving process is
// told to stop (SIGINT, SIGTERM, SIGHUP), which unmounts it.
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/ServedFolder.h"

namespace kestravon {

#if defined(__linux__)
inline constexpr bool kFolderMountAvailable = true;
#else
inline constexpr bool kFolderMountAvailable = false;
#endif

struct FolderMountRequest {
    std::string realFolder;
    std::string mountPoint;   // an existing folder
    std::string source;       // what the mount names as its source (ServingMount.h: mountSourceFor)
    bool foreground = false;  // else the process goes to the background once the folder is mounted
    ServedFile& servedFile;
    const FolderRules& rules;
    std::function<void()> mounted;  // called once the folder is mounted, before going to the background
};

// The folder could not be mounted or served; the text is what the system said, in its own words.
class FolderMountError : public std::runtime_error {
public:
    explicit FolderMountError(const std::string& text) : std::runtime_error(text) {}
};

// Serves the folder until it is unmounted. In the background the calling process ends with exit status 0
// once the folder is mounted, and this returns only in the background process. Throws FileError when
// the real folder or the mount point cannot be opened, FolderMountError when the folder cannot be mounted
// or served.
void serveFolder(const FolderMountRequest& request);

}  // namespace kestravon
