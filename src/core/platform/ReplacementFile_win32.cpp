#include "platform/ReplacementFile.h"

#include <windows.h>

#include <cerrno>

#include "platform/FileError.h"
#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

// What a replacement keeps of the file it replaces. Read-only is not among them, since a read-only
// file is not replaced at all.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

File ReplacementFile::createKeepingTarget(const std::string& target, const std::string& temporaryPath,
                                          unsigned permissionsForNewFile) {
    const DWORD targetAttributes = ::GetFileAttributesW(windowsPath(target).c_str());
    if (targetAttributes == INVALID_FILE_ATTRIBUTES) return File::createNew(temporaryPath, permissionsForNewFile);
    // Windows itself refuses to rename over a read-only file; refusing before anything is written makes
    // that certain and early, and the same on every file system.
    if ((targetAttributes & FILE_ATTRIBUTE_READONLY) != 0) throw FileError(FileOperation::Rename, target, EACCES);
    const DWORD kept = targetAttributes & kKeptAttributes;
    return File::createNewWithAttributes(temporaryPath, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
}

void ReplacementFile::discardTemporary(const std::string& temporaryPath) noexcept {
    const std::wstring path = windowsPath(temporaryPath);
    // A temporary file made read-only for a read-only new file cannot be removed before it loses that.
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(path.c_str());
}

}  // namespace kestravon
