/*
 * Reads a descriptor's status flags through fcntl, to clear one of them or to pick out the access
 * mode.
 */
#include "platform/BlockingDescriptor_posix.h"

#include <fcntl.h>

#include <cerrno>

namespace kestravon {

int makeBlocking(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) return errno;
    // Already blocking, so the second call is spared.
    if ((flags & O_NONBLOCK) == 0) return 0;
    return ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
}

int accessModeOf(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags < 0 ? -1 : flags & O_ACCMODE;
}

}  // namespace kestravon
