/*
 * Implements the part of a byte stream that needs no system calls of its own: handing over and
 * closing the handle, and gathering what readSome gives into one bounded string.
 */
#include "platform/InputStream.h"

#include <algorithm>
#include <utility>

namespace kestravon {

InputStream::InputStream(Handle handle, bool owned, Kind kind, std::string path)
    : handle_(handle), owned_(owned), kind_(kind), path_(std::move(path)) {}

// The source is left with kClosed and no ownership, so its destructor releases nothing.
InputStream::InputStream(InputStream&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)),
      owned_(std::exchange(other.owned_, false)),
      kind_(other.kind_),
      path_(std::move(other.path_)) {}

InputStream::~InputStream() {
    if (owned_ && handle_ != kClosed) release(handle_);
}

std::string readToEnd(InputStream& stream, std::size_t limit) {
    std::string bytes;
    std::uint8_t piece[4096];
    // One byte past the limit tells a source that is too long from one that fills it exactly.
    for (;;) {
        // With a limit of 10 and 8 bytes held, at most 3 are asked for; getting all 3 makes 11 and
        // throws.
        const std::size_t wanted = std::min(sizeof piece, limit + 1 - bytes.size());
        const std::size_t count = stream.readSome(std::span(piece, wanted));
        if (count == 0) return bytes;
        bytes.append(reinterpret_cast<const char*>(piece), count);
        if (bytes.size() > limit) throw InputTooLongError();
    }
}

}  // namespace kestravon
