/*
 * Writes straight to the standard output descriptor, with no buffer in between, and turns failures
 * into FileError. The stream's kind is found once, in standardOutput, and flush relies on it
 * later.
 */
#include "platform/OutputStream.h"

#include <unistd.h>

#include <cerrno>

#include "platform/FileCallHook.h"
#include "platform/FileError.h"

namespace kestravon {

OutputStream::OutputStream(SystemHandle handle, std::optional<StreamKind> kind) : handle_(handle), kind_(kind) {}

OutputStream OutputStream::standardOutput() { return {STDOUT_FILENO, streamKindOf(STDOUT_FILENO)}; }

void OutputStream::write(std::span<const std::uint8_t> bytes) {
    passFileCallHook(FileOperation::Write, path_);
    // A pipe may take 4096 of 10000 bytes; the next round then offers the remaining 5904.
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle_, bytes.data(), bytes.size());
        // Interrupted before any byte was taken, so the same span is offered again.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw FileError(FileOperation::Write, path_, errno);
        if (written == 0) throw FileError(FileOperation::Write, path_, EIO);
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void OutputStream::flush() {
    passFileCallHook(FileOperation::Flush, path_);
    // Pipes and terminals cannot be synced and fsync would fail on them; an empty kind_ compares
    // unequal and is skipped too.
    if (kind_ == StreamKind::OrdinaryFile && ::fsync(handle_) != 0) throw FileError(FileOperation::Flush, path_, errno);
}

}  // namespace kestravon
