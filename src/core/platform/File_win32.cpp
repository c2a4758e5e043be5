#include "platform/File.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "platform/FileCallHook.h"
#include "platform/FileError.h"
#include "platform/WindowsError.h"
#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

// Other programs may open, rename and remove a file that is open here, as on POSIX systems; what they
// may not do while a command runs is taken from them by the lock.
constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A single ReadFile or WriteFile moves at most a DWORD's worth; larger spans take several calls.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

OVERLAPPED positionAt(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

DWORD transferSize(std::size_t remaining) { return static_cast<DWORD>(std::min(remaining, kLargestTransfer)); }

bool attributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return ::GetFileAttributesExW(windowsPath(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

bool isFolder(const WIN32_FILE_ATTRIBUTE_DATA& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool isDevice(const WIN32_FILE_ATTRIBUTE_DATA& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0; }

bool isReparsePoint(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileInformationByHandle(handle, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// What a file that holds another (File::createNewHeld, File::openHeld) lets others do: read it, rename and
// remove it, but not open it for writing, which is how isFileHeld tells that it is held.
constexpr DWORD kShareAllButWriting = FILE_SHARE_READ | FILE_SHARE_DELETE;

// Whether the call that failed just now met a file that was removed while another program still has it open:
// Windows says "access denied" of it, and only the system's own status behind that tells it apart.
bool metARemovedFile() {
    constexpr LONG kStatusDeletePending = static_cast<LONG>(0xC0000056);
    using LastStatus = LONG(WINAPI*)();
    static const auto lastStatus = reinterpret_cast<LastStatus>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetLastNtStatus")));
    return lastStatus != nullptr && lastStatus() == kStatusDeletePending;
}

// Only a file on a disk counts: a console, a pipe or a device is refused as on other systems. A file that was
// removed but is still open elsewhere is gone (ENOENT), as it is on other systems.
HANDLE openOrdinary(const std::string& path, DWORD access, File::Links links, DWORD sharing = kShareEverything) {
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (links == File::Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const HANDLE handle =
        ::CreateFileW(windowsPath(path).c_str(), access, sharing, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED && metARemovedFile()) throw FileError(FileOperation::Open, path, ENOENT);
        // Windows refuses to open a folder as a file with "access denied"; say what it really is.
        if (error == ERROR_ACCESS_DENIED && pathKind(path) == PathKind::Folder) {
            throw FileError(FileOperation::Open, path, EISDIR);
        }
        // And a read-only file that is to be written with it too.
        if (error == ERROR_ACCESS_DENIED && (access & GENERIC_WRITE) != 0) {
            const DWORD attributes = ::GetFileAttributesW(windowsPath(path).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
                throw FileError::readOnlyFile(FileOperation::Open, path);
            }
        }
        throw FileError(FileOperation::Open, path, errnoFromWindowsError(error));
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        throw FileError(FileOperation::Open, path, EINVAL);
    }
    // Windows refuses to write a read-only file with "access denied", even to an administrator; Wine run
    // by the superuser would let it through.
    BY_HANDLE_FILE_INFORMATION information{};
    if ((access & GENERIC_WRITE) != 0 && ::GetFileInformationByHandle(handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ::CloseHandle(handle);
        throw FileError::readOnlyFile(FileOperation::Open, path);
    }
    if (links == File::Links::Refuse && isReparsePoint(handle)) {
        ::CloseHandle(handle);
        throw FileError(FileOperation::Open, path, ELOOP);
    }
    return handle;
}

// A SID as text ("S-1-5-21-..."), which compares as the SID does.
std::string sidText(PSID sid) {
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text)) return {};
    const std::string result = utf8FromWindows(text);
    ::LocalFree(text);
    return result;
}

// The running program's user and the owner that its new files get, as SID texts.
std::vector<std::string> runningUserSids() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::vector<std::string> sids;
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size)) continue;
        // TOKEN_USER and TOKEN_OWNER both start with the SID's pointer.
        const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                           : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        sids.push_back(sidText(sid));
    }
    ::CloseHandle(token);
    return sids;
}

// The volume and the file index tell a file apart from every other on the system, whatever path leads
// there (links included); nothing when the path leads nowhere.
std::optional<BY_HANDLE_FILE_INFORMATION> identityOf(const std::string& path) {
    // No access rights are needed to ask; backup semantics let folders open too.
    const HANDLE handle = ::CreateFileW(windowsPath(path).c_str(), 0, kShareEverything, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (!known) return std::nullopt;
    return information;
}

}  // namespace

void File::release(Handle handle) noexcept { ::CloseHandle(handle); }

// Windows has no files without a name; callers write under another name and rename instead.
std::optional<File> File::createUnnamed(const std::string&, unsigned) { return std::nullopt; }

void File::nameAs(const std::string& name) {
    passFileCallHook(FileOperation::Rename, name);
    throw FileError(FileOperation::Rename, name, ENOSYS);
}

File File::open(const std::string& path, Access access, Links links) {
    passFileCallHook(FileOperation::Open, path);
    const DWORD rights = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    return File(openOrdinary(path, rights, links), path);
}

std::optional<File> File::openIfPresent(const std::string& path, Access access, Links links) {
    try {
        return open(path, access, links);
    } catch (const FileError& failure) {
        if (failure.errorCode() == ENOENT) return std::nullopt;
        throw;
    }
}

File File::createNew(const std::string& path, unsigned permissions) {
    return createNewWithAttributes(path, (permissions & 0200) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY);
}

File File::createNewWithAttributes(const std::string& path, unsigned long attributes) {
    passFileCallHook(FileOperation::Open, path);
    const HANDLE handle = ::CreateFileW(windowsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareEverything,
                                        nullptr, CREATE_NEW, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) failWithLastWindowsError(FileOperation::Open, path);
    return File(handle, path);
}

// Held by its sharing, which lasts as long as any handle to the file is open, also one that a started
// program inherited after this program ended; a lock would end with the process that took it.
File File::createNewHeld(const std::string& path, unsigned permissions) {
    passFileCallHook(FileOperation::Open, path);
    const DWORD attributes = (permissions & 0200) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    const HANDLE handle = ::CreateFileW(windowsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAllButWriting,
                                        nullptr, CREATE_NEW, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) failWithLastWindowsError(FileOperation::Open, path);
    return File(handle, path);
}

// Only for reading, so that the other handles that hold the file, which let nobody write, let this one in.
File File::openHeld(const std::string& path) {
    passFileCallHook(FileOperation::Open, path);
    return File(openOrdinary(path, GENERIC_READ, Links::Refuse, kShareAllButWriting), path);
}

File File::openForLocking(const std::string& path) {
    passFileCallHook(FileOperation::Open, path);
    return File(openOrdinary(path, GENERIC_READ, Links::Refuse), path);
}

std::size_t File::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    passFileCallHook(FileOperation::Read, path_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED position = positionAt(offset + done);
        DWORD count = 0;
        if (!::ReadFile(handle_, bytes.data() + done, transferSize(bytes.size() - done), &count, &position)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            failWithLastWindowsError(FileOperation::Read, path_);
        }
        if (count == 0) break;
        done += count;
    }
    return done;
}

void File::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    passFileCallHook(FileOperation::Write, path_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED position = positionAt(offset + done);
        DWORD count = 0;
        if (!::WriteFile(handle_, bytes.data() + done, transferSize(bytes.size() - done), &count, &position)) {
            failWithLastWindowsError(FileOperation::Write, path_);
        }
        if (count == 0) throw FileError(FileOperation::Write, path_, EIO);
        done += count;
    }
}

void File::flush() {
    passFileCallHook(FileOperation::Flush, path_);
    if (!::FlushFileBuffers(handle_)) failWithLastWindowsError(FileOperation::Flush, path_);
}

// Windows has no call that starts writing a range without waiting for it; flush() does the whole work.
void File::startFlush(std::uint64_t, std::uint64_t) { passFileCallHook(FileOperation::Flush, path_); }

std::uint64_t File::size() {
    passFileCallHook(FileOperation::Inspect, path_);
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(handle_, &length)) failWithLastWindowsError(FileOperation::Inspect, path_);
    return static_cast<std::uint64_t>(length.QuadPart);
}

FileIdentity File::identity() {
    passFileCallHook(FileOperation::Inspect, path_);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle_, &information)) failWithLastWindowsError(FileOperation::Inspect, path_);
    return {information.dwVolumeSerialNumber,
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

FileOwner File::owner() {
    passFileCallHook(FileOperation::Inspect, path_);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = ::GetSecurityInfo(handle_, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                          nullptr, &descriptor);
    if (error != ERROR_SUCCESS) throw FileError(FileOperation::Inspect, path_, errnoFromWindowsError(error));
    FileOwner result{sidText(owner)};
    ::LocalFree(descriptor);
    if (result.id.empty()) throw FileError(FileOperation::Inspect, path_, ENOMEM);
    return result;
}

void File::truncate(std::uint64_t length) {
    passFileCallHook(FileOperation::Truncate, path_);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    // The file pointer serves only this call: reads and writes name their positions themselves.
    if (!::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_)) {
        failWithLastWindowsError(FileOperation::Truncate, path_);
    }
}

bool File::tryLockExclusive() {
    passFileCallHook(FileOperation::Lock, path_);
    // Every byte the file has or may get, so that the lock holds however the file grows.
    OVERLAPPED fromTheStart{};
    if (::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                     &fromTheStart)) {
        return true;
    }
    if (::GetLastError() == ERROR_LOCK_VIOLATION) return false;
    failWithLastWindowsError(FileOperation::Lock, path_);
}

bool File::tryLockRange(std::uint64_t offset, std::uint64_t length, RangeLock lock) {
    passFileCallHook(FileOperation::Lock, path_);
    OVERLAPPED from = positionAt(offset);
    const DWORD kind = lock == RangeLock::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (::LockFileEx(handle_, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
                     static_cast<DWORD>(length >> 32), &from)) {
        return true;
    }
    if (::GetLastError() == ERROR_LOCK_VIOLATION) return false;
    failWithLastWindowsError(FileOperation::Lock, path_);
}

// Windows has no call that only asks: the lock is taken and given back at once, in what counts as one call
// (no hook between the two), so that no asking can leave the lock behind.
bool File::rangeUnlocked(std::uint64_t offset, std::uint64_t length) {
    if (!tryLockRange(offset, length, RangeLock::Exclusive)) return false;
    OVERLAPPED from = positionAt(offset);
    if (!::UnlockFileEx(handle_, 0, static_cast<DWORD>(length & 0xFFFFFFFFu), static_cast<DWORD>(length >> 32),
                        &from)) {
        failWithLastWindowsError(FileOperation::Lock, path_);
    }
    return true;
}

void File::close() {
    if (handle_ == kClosed) return;
    passFileCallHook(FileOperation::Close, path_);
    if (!::CloseHandle(std::exchange(handle_, kClosed))) failWithLastWindowsError(FileOperation::Close, path_);
}

void File::shareLocksWithStartedPrograms() {}

// A new file takes the access rules of its folder, which the model in the same folder most likely took too;
// copying the model's own would need rights over access rules that a user of a shared folder seldom has.
void File::takeAccessRulesOf(File&) {}

void File::shareWithStartedPrograms() {
    passFileCallHook(FileOperation::SetAttributes, path_);
    if (!::SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        failWithLastWindowsError(FileOperation::SetAttributes, path_);
    }
}

std::size_t fileNameOffset(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos) return separator + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;  // "C:db.mdb" names db.mdb in drive C's current folder
}

PathKind pathKind(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributesOf(path, data)) {
        // A path that cannot be inspected for another reason is left to open() to report.
        const int errorCode = errnoFromWindowsError(::GetLastError());
        return errorCode == ENOENT || errorCode == ENOTDIR ? PathKind::Missing : PathKind::Other;
    }
    if (isFolder(data)) return PathKind::Folder;
    return isDevice(data) ? PathKind::Special : PathKind::OrdinaryFile;
}

bool entryExists(const std::string& path) {
    passFileCallHook(FileOperation::Inspect, path);
    // The attributes are those of a link itself, so a link that leads nowhere is found too.
    if (::GetFileAttributesW(windowsPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const int errorCode = errnoFromWindowsError(::GetLastError());
    if (errorCode == ENOENT || errorCode == ENOTDIR || errorCode == ENAMETOOLONG) return false;
    throw FileError(FileOperation::Inspect, path, errorCode);
}

std::string realFileOf(const std::string& path) {
    passFileCallHook(FileOperation::Inspect, path);
    // A link to a file is a reparse point that is no folder.
    const DWORD attributes = ::GetFileAttributesW(windowsPath(path).c_str());
    const DWORD kind = attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
    if (attributes == INVALID_FILE_ATTRIBUTES || kind != FILE_ATTRIBUTE_REPARSE_POINT) return path;
    const HANDLE handle = ::CreateFileW(windowsPath(path).c_str(), 0, kShareEverything, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) failWithLastWindowsError(FileOperation::Inspect, path);
    std::wstring resolved(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    if (length >= resolved.size()) {
        resolved.resize(length);
        length = ::GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (length == 0 || length >= resolved.size()) {
        throw FileError(FileOperation::Inspect, path, errnoFromWindowsError(error));
    }
    resolved.resize(length);
    // The system answers in its long form, \\?\C:\... or \\?\UNC\server\...; the rest of the program
    // works with the usual one.
    if (resolved.starts_with(L"\\\\?\\UNC\\")) return utf8FromWindows(L"\\\\" + resolved.substr(8));
    if (resolved.starts_with(L"\\\\?\\")) return utf8FromWindows(resolved.substr(4));
    return utf8FromWindows(resolved);
}

std::string absolutePathOf(const std::string& path) {
    const std::wstring given = windowsPath(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) failWithLastWindowsError(FileOperation::Inspect, path);
        if (length < full.size()) return utf8FromWindows(full.substr(0, length));
        full.resize(length);
    }
}

// Opening for writing is what the holder's sharing refuses, to this program as to every other.
bool isFileHeld(const std::string& path) {
    passFileCallHook(FileOperation::Lock, path);
    try {
        ::CloseHandle(openOrdinary(path, FILE_WRITE_DATA, File::Links::Refuse));
        return false;
    } catch (const FileError& failure) {
        if (failure.errorCode() == ENOENT) return false;
        if (failure.errorCode() == EBUSY) return true;
        throw;
    }
}

bool ownedByRunningUser(const FileOwner& owner) {
    static const std::vector<std::string> sids = runningUserSids();
    return std::find(sids.begin(), sids.end(), owner.id) != sids.end();
}

std::optional<std::uint64_t> fileLength(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !attributesOf(path, data) || isFolder(data) || isDevice(data)) return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool sameFile(const std::string& first, const std::string& second) {
    const auto firstIdentity = identityOf(first);
    const auto secondIdentity = identityOf(second);
    return firstIdentity && secondIdentity &&
           firstIdentity->dwVolumeSerialNumber == secondIdentity->dwVolumeSerialNumber &&
           firstIdentity->nFileIndexHigh == secondIdentity->nFileIndexHigh &&
           firstIdentity->nFileIndexLow == secondIdentity->nFileIndexLow;
}

void replaceFile(const std::string& from, const std::string& to) {
    passFileCallHook(FileOperation::Rename, to);
    // Write-through: the call returns only once the rename is on the disk.
    if (!::MoveFileExW(windowsPath(from).c_str(), windowsPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        // A folder in the way is refused with "access denied" too; say what it really is, as open() does.
        if (error == ERROR_ACCESS_DENIED && pathKind(to) == PathKind::Folder) {
            throw FileError(FileOperation::Rename, to, EISDIR);
        }
        throw FileError(FileOperation::Rename, to, errnoFromWindowsError(error));
    }
}

void removeFile(const std::string& path) {
    passFileCallHook(FileOperation::Remove, path);
    if (!::DeleteFileW(windowsPath(path).c_str())) failWithLastWindowsError(FileOperation::Remove, path);
}

void flushFolderOf(const std::string& path) {
    // Windows offers no flush of a folder to programs; replaceFile has written its rename through. The
    // hook is still passed, so that tests see the same sequence of calls on every system.
    passFileCallHook(FileOperation::Flush, folderOf(path));
}

// A new folder takes the access rules of the folder it is made in, which Windows passes on: under the
// user's profile (where the program makes folders) only the user, the administrators and the system
// may enter it. There are no permission bits to set.
void createFolders(const std::string& path, unsigned /*permissions*/) {
    if (path.empty() || pathKind(path) == PathKind::Folder) return;
    const std::string parent = folderOf(path);
    if (parent != path) createFolders(parent, 0);
    passFileCallHook(FileOperation::Write, path);
    if (!::CreateDirectoryW(windowsPath(path).c_str(), nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS && pathKind(path) == PathKind::Folder) return;  // made meanwhile
        throw FileError(FileOperation::Write, path, errnoFromWindowsError(error));
    }
}

}  // namespace kestravon
