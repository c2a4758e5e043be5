/*
 * Sorts a descriptor by the file type that fstat reports, without reading from it.
 */
#include "platform/StreamKind.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kestravon {

std::optional<StreamKind> streamKindOf(SystemHandle handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) return std::nullopt;
    if (S_ISREG(status.st_mode)) return StreamKind::OrdinaryFile;
    if (S_ISFIFO(status.st_mode)) return StreamKind::Pipe;
    // /dev/null is a character device too, so isatty tells a terminal from it.
    if (S_ISCHR(status.st_mode)) return ::isatty(handle) == 1 ? StreamKind::Terminal : StreamKind::Device;
    return std::nullopt;
}

}  // namespace kestravon
