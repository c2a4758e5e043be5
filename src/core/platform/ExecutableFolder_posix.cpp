/*
 * Finds the program's folder through the /proc/self/exe link, and falls back to "." when the link
 * cannot be read.
 */
#include "platform/ExecutableFolder.h"

#include <unistd.h>

#include <climits>

#include "platform/Utf8.h"

namespace kestravon {

std::u16string executableFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return u".";
    // readlink adds no terminating zero, so the length must be passed.
    const std::string path(buffer, static_cast<std::size_t>(length));
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return u".";
    return fromUtf8(slash == 0 ? std::string("/") : path.substr(0, slash));
}

}  // namespace kestravon
