/*
 * Sends bytes to the standard output handle through WriteFile and reports failures as FileError
 * with errno values translated from Windows errors. The kind found in standardOutput steers both
 * later calls: write refuses a stream without one, and flush acts only on an ordinary file.
 */
#include "platform/OutputStream.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/FileCallHook.h"
#include "platform/FileError.h"
#include "platform/WindowsError.h"

namespace kestravon {

OutputStream::OutputStream(SystemHandle handle, std::optional<StreamKind> kind) : handle_(handle), kind_(kind) {}

// WriteFile takes the bytes as they are: no C runtime stands between, to turn LF into CR LF.
OutputStream OutputStream::standardOutput() {
    const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    return {handle, streamKindOf(handle)};
}

void OutputStream::write(std::span<const std::uint8_t> bytes) {
    passFileCallHook(FileOperation::Write, path_);
    // Checked before the loop, so even an empty span fails here.
    if (!kind_) throw FileError(FileOperation::Write, path_, EBADF);
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile counts in a DWORD, narrower than a 64-bit size_t, so each call is capped at 1
        // MiB: 2.5 MiB goes out as 1, 1 and 0.5.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!::WriteFile(handle_, bytes.data(), chunk, &written, nullptr)) {
            throw FileError(FileOperation::Write, path_, errnoFromWindowsError(::GetLastError()));
        }
        // Success without progress would otherwise repeat forever.
        if (written == 0) throw FileError(FileOperation::Write, path_, EIO);
        bytes = bytes.subspan(written);
    }
}

void OutputStream::flush() {
    passFileCallHook(FileOperation::Flush, path_);
    if (kind_ == StreamKind::OrdinaryFile && !::FlushFileBuffers(handle_)) {
        throw FileError(FileOperation::Flush, path_, errnoFromWindowsError(::GetLastError()));
    }
}

}  // namespace kestravon
