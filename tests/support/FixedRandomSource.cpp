/*
 * Serves each request from the next unused bytes of a fixed list, counting requests and never
 * reusing or wrapping around.
 */
#include "FixedRandomSource.h"

#include <algorithm>
#include <stdexcept>

namespace kestravon::test {

void FixedRandomSource::fill(std::span<std::uint8_t> bytes) {
    ++requests_;
    // next_ never passes the size, so the subtraction cannot wrap. A refused request is counted
    // but uses up no bytes.
    if (bytes.size() > bytes_.size() - next_) throw std::out_of_range("the fixed random bytes ran out");
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(next_), bytes.size(), bytes.begin());
    next_ += bytes.size();
}

}  // namespace kestravon::test
