#include "platform/InputStream.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/File.h"
#include "platform/FileCallHook.h"
#include "platform/FileError.h"
#include "platform/WindowsError.h"
#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

InputStream InputStream::standardInput() {
    const HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
    return InputStream(handle, false, streamKindOf(handle).value_or(Kind::Device), "-");
}

InputStream InputStream::open(const std::string& path) {
    passFileCallHook(FileOperation::Open, path);
    const HANDLE handle = ::CreateFileW(windowsPath(path).c_str(), GENERIC_READ, kShareEverything, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Windows refuses to open a folder as a file with "access denied"; say what it really is.
        if (error == ERROR_ACCESS_DENIED && pathKind(path) == PathKind::Folder) {
            throw FileError(FileOperation::Open, path, EISDIR);
        }
        throw FileError(FileOperation::Open, path, errnoFromWindowsError(error));
    }
    const auto kind = streamKindOf(handle);
    if (!kind) {
        ::CloseHandle(handle);
        throw FileError(FileOperation::Open, path, EINVAL);
    }
    return InputStream(handle, true, *kind, path);
}

void InputStream::release(Handle handle) noexcept { ::CloseHandle(handle); }

std::size_t InputStream::readSome(std::span<std::uint8_t> bytes) {
    passFileCallHook(FileOperation::Read, path_);
    DWORD count = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (::ReadFile(handle_, bytes.data(), wanted, &count, nullptr)) return count;
    const DWORD error = ::GetLastError();
    // The writing end of a pipe was closed, or a named pipe's server disconnected once its client had read
    // everything (as it does after FlushFileBuffers): that is the end of what it gives.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) return 0;
    throw FileError(FileOperation::Read, path_, errnoFromWindowsError(error));
}

bool InputStream::othersMayRead() const { return false; }

}  // namespace kestravon
