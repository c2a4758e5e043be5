#include "platform/LargePages.h"

namespace kestravon {

// Large pages on Windows need a privilege that ordinary users lack; the hint is not worth asking for it.
void preferLargePages(void*, std::size_t) noexcept {}

}  // namespace kestravon
