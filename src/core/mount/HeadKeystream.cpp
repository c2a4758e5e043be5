#include "mount/HeadKeystream.h"

#include <algorithm>
#include <new>

#include "protect/ProtectedHead.h"

namespace kestravon {

HeadKeystream::HeadKeystream(const DerivedKey& key) : keystream_(kProtectedHeadSize) {
    // The head transform of zero bytes is the keystream itself, made where it is kept.
    ProtectedHead* head = new (keystream_.bytes().data()) ProtectedHead{};
    cipherHead(*head, key);
}

void HeadKeystream::apply(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    if (offset >= kProtectedHeadSize) return;
    const std::size_t count = std::min<std::uint64_t>(bytes.size(), kProtectedHeadSize - offset);
    const std::uint8_t* keystream = keystream_.bytes().data() + offset;
    std::uint8_t* data = bytes.data();
    for (std::size_t i = 0; i < count; ++i) data[i] ^= keystream[i];
}

}  // namespace kestravon
