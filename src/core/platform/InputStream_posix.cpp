#include "platform/InputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/BlockingDescriptor_posix.h"
#include "platform/FileCallHook.h"
#include "platform/FileError.h"

namespace kestravon {
namespace {

[[noreturn]] void failClosing(int descriptor, const std::string& path, int errorCode) {
    ::close(descriptor);
    throw FileError(FileOperation::Open, path, errorCode);
}

}  // namespace

InputStream InputStream::standardInput() {
    return InputStream(STDIN_FILENO, false, streamKindOf(STDIN_FILENO).value_or(Kind::Device), "-");
}

InputStream InputStream::open(const std::string& path) {
    passFileCallHook(FileOperation::Open, path);
    // A FIFO that no program writes yet is opened as every reader opens one: waiting for a writer. Opened
    // without waiting it would read as empty. Anything else opens without waiting, so that a device cannot
    // stall the program before it is refused; O_NOCTTY keeps a terminal from becoming the controlling one.
    // A socket cannot be opened at all, and would only be refused with "no such device".
    struct stat named {};
    const bool inspected = ::stat(path.c_str(), &named) == 0;
    if (inspected && S_ISSOCK(named.st_mode)) throw FileError(FileOperation::Open, path, EINVAL);
    const bool fifo = inspected && S_ISFIFO(named.st_mode);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (fifo ? 0 : O_NONBLOCK));
    if (descriptor < 0) throw FileError(FileOperation::Open, path, errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) failClosing(descriptor, path, errno);
    if (S_ISDIR(status.st_mode)) failClosing(descriptor, path, EISDIR);
    const auto kind = streamKindOf(descriptor);
    if (!kind) failClosing(descriptor, path, EINVAL);
    if (const int errorCode = makeBlocking(descriptor); errorCode != 0) failClosing(descriptor, path, errorCode);
    return InputStream(descriptor, true, *kind, path);
}

void InputStream::release(Handle handle) noexcept { ::close(handle); }

bool InputStream::othersMayRead() const {
    struct stat status {};
    return kind_ == Kind::OrdinaryFile && ::fstat(handle_, &status) == 0 && (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

std::size_t InputStream::readSome(std::span<std::uint8_t> bytes) {
    passFileCallHook(FileOperation::Read, path_);
    for (;;) {
        const ssize_t count = ::read(handle_, bytes.data(), bytes.size());
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) throw FileError(FileOperation::Read, path_, errno);
    }
}

}  // namespace kestravon
