#pragma once
// The keystream of a key text over the protected head, computed once and kept for a command that works
// with a protected file for a long time: ciphering bytes that stand anywhere in the file then needs no
// key schedule, and the plain head itself is never kept. The keystream lies in locked memory (out of
// swap and core dumps where the system allows it) and is wiped when it goes.
#include <cstdint>
#include <span>

#include "platform/LockedMemory.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {

class HeadKeystream {
public:
    explicit HeadKeystream(const DerivedKey& key);

    // Combines by exclusive or the bytes that stand at this offset of the file with the keystream
    // bytes of their positions in the head; bytes beyond the head stay as they are. Protecting and
    // unprotecting are the same.
    void apply(std::uint64_t offset, std::span<std::uint8_t> bytes) const;

private:
    LockedMemory keystream_;
};

}  // namespace kestravon
