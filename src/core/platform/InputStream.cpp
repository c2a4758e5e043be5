#include "platform/InputStream.h"

#include <algorithm>
#include <utility>

#include "platform/SecretMemory.h"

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

namespace {

// Appends the piece; a buffer the bytes outgrow is wiped before it goes back, so that no copy stays behind.
void appendLeavingNoCopy(std::string& bytes, std::span<const std::uint8_t> piece) {
    if (bytes.size() + piece.size() > bytes.capacity()) {
        std::string larger;
        larger.reserve(std::max(2 * bytes.capacity(), bytes.size() + piece.size()));
        larger.append(bytes);
        wipeText(bytes);
        bytes = std::move(larger);
    }
    bytes.append(reinterpret_cast<const char*>(piece.data()), piece.size());
}

// Wipes the piece the bytes came through when reading ends, and the bytes too unless they are kept (when
// reading fails or is refused).
class WipedOnFailure {
public:
    WipedOnFailure(std::string& bytes, std::span<std::uint8_t> piece) : bytes_(bytes), piece_(piece) {}
    ~WipedOnFailure() {
        wipeMemory(piece_.data(), piece_.size());
        if (!kept_) wipeText(bytes_);
    }
    WipedOnFailure(const WipedOnFailure&) = delete;
    WipedOnFailure& operator=(const WipedOnFailure&) = delete;
    void keep() { kept_ = true; }

private:
    std::string& bytes_;
    std::span<std::uint8_t> piece_;
    bool kept_ = false;
};

}  // namespace

std::string readToEnd(InputStream& stream, std::size_t limit) {
    std::string bytes;
    std::uint8_t piece[4096];
    WipedOnFailure wiped(bytes, piece);
    // One byte past the limit tells a source that is too long from one that fills it exactly.
    for (;;) {
        const std::size_t wanted = std::min(sizeof piece, limit + 1 - bytes.size());
        const std::size_t count = stream.readSome(std::span(piece, wanted));
        if (count == 0) {
            wiped.keep();
            return bytes;
        }
        appendLeavingNoCopy(bytes, std::span(piece, count));
        if (bytes.size() > limit) throw InputTooLongError();
    }
}

}  // namespace kestravon
