#include "platform/ReplacementFile.h"

#include <windows.h>

#include <cerrno>

#include "platform/FileCallHook.h"
#include "platform/FileError.h"
#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

// What a replacement keeps of the file it replaces. Read-only is not among them, since a read-only
// file is not replaced at all.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string::size_type nameStart(const std::string& path) {
    const auto separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? 0 : separator + 1;
}

// A temporary file that no running program holds: its lock can be had, and then it can go.
void removeIfStale(const std::string& path) {
    const std::wstring wide = windowsPath(path);
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    OVERLAPPED fromTheStart{};
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                     &fromTheStart)) {
        try {
            passFileCallHook(FileOperation::Remove, path);
            ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(wide.c_str());
        } catch (const FileError&) {
            // Left for a later replacement.
        }
    }
    ::CloseHandle(handle);
}

}  // namespace

void ReplacementFile::refuseUnlessReplaceable(const std::string& target) {
    const DWORD attributes = ::GetFileAttributesW(windowsPath(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw FileError(FileOperation::Open, target, EISDIR);
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) throw FileError(FileOperation::Open, target, EINVAL);
    // Windows itself refuses to rename over a read-only file; refusing before anything is written makes
    // that certain and early, and the same on every file system.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) throw FileError(FileOperation::Rename, target, EACCES);
}

File ReplacementFile::createTemporary(const std::string& target, const std::string& temporaryPath,
                                      unsigned permissionsForNewFile) {
    const DWORD targetAttributes = ::GetFileAttributesW(windowsPath(target).c_str());
    if (targetAttributes == INVALID_FILE_ATTRIBUTES) return File::createNew(temporaryPath, permissionsForNewFile);
    const DWORD kept = targetAttributes & kKeptAttributes;
    return File::createNewWithAttributes(temporaryPath, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
}

// The attributes were given at creation; Windows has no owner that a replacement could lose.
void ReplacementFile::keepTargetAttributes() {}

void ReplacementFile::removeStaleTemporaries(const std::string& target) noexcept {
    try {
        const auto start = nameStart(target);
        const std::string folder = target.substr(0, start);
        const std::string targetName = target.substr(start);
        WIN32_FIND_DATAW entry{};
        const HANDLE found = ::FindFirstFileExW(windowsPath(target + ".kestravon-*").c_str(), FindExInfoBasic, &entry,
                                                FindExSearchNameMatch, nullptr, 0);
        if (found == INVALID_HANDLE_VALUE) return;
        do {
            const std::string name = utf8FromWindows(entry.cFileName);
            const bool ordinary =
                (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
            if (ordinary && isTemporaryOf(name, targetName)) removeIfStale(folder + name);
        } while (::FindNextFileW(found, &entry));
        ::FindClose(found);
    } catch (...) {
        // Memory for a path: the clean-up waits for a later replacement.
    }
}

void ReplacementFile::discardTemporary(const std::string& temporaryPath) noexcept {
    const std::wstring path = windowsPath(temporaryPath);
    // A temporary file made read-only for a read-only new file cannot be removed before it loses that.
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(path.c_str());
}

}  // namespace kestravon
