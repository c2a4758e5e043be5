/*
 * Maps Win32 error codes to errno values through one switch and throws the result as a FileError.
 * Several codes share one value, so the original code cannot be recovered from the exception.
 */
#include "platform/WindowsError.h"

#include <windows.h>

#include <cerrno>

namespace kestravon {
namespace {

constexpr unsigned long kDiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64 lacks

}  // namespace

// Never returns 0: even ERROR_SUCCESS falls to the default and becomes EIO, so a FileError thrown
// from here always carries a failure.
int errnoFromWindowsError(unsigned long windowsError) {
    switch (windowsError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_BAD_NETPATH:
        // A malformed name or an unreachable share counts as a file that is not there.
        case ERROR_BAD_NET_NAME: return ENOENT;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_ACCESS_DENIED:
        case ERROR_CANNOT_MAKE:
        case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case kDiskQuotaExceeded: return ENOSPC;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
        // Another handle, a lock or a mapping stands in the way, so the same call may succeed
        // later, unlike with EACCES.
        case ERROR_USER_MAPPED_FILE: return EBUSY;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_INVALID_HANDLE: return EBADF;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_INVALID_PARAMETER: return EINVAL;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return EPIPE;
        default: return EIO;  // a failing device, a lost network drive and whatever else
    }
}

// Call it right after the failed call: another Win32 call in between, such as a clean-up, may
// overwrite the thread's last error.
void failWithLastWindowsError(FileOperation operation, const std::string& path) {
    throw FileError(operation, path, errnoFromWindowsError(::GetLastError()));
}

}  // namespace kestravon
