#include "platform/ReplacementFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kestravon {

File ReplacementFile::createKeepingTarget(const std::string& target, const std::string& temporaryPath,
                                          unsigned permissionsForNewFile) {
    struct stat status {};
    const bool targetExists = ::stat(target.c_str(), &status) == 0;
    return File::createNew(temporaryPath, targetExists ? status.st_mode & 07777 : permissionsForNewFile);
}

void ReplacementFile::discardTemporary(const std::string& temporaryPath) noexcept { ::unlink(temporaryPath.c_str()); }

}  // namespace kestravon
