#pragma once
// Changing the key of a protected head: bytes protected with the old key become the same bytes protected
// with the new key. Each byte is combined with the keystream bytes of both keys for its place at once, so
// the plain bytes are never formed; the keystreams are wiped from memory when the object goes.
//
// The key rules hold for every front end: both key texts must give a key (MissingKey) and convert, and the
// new key must be neither weak (WeakKey) nor the old key, told by what the keys derive rather than by
// their texts: two texts that give the same keystream over the head are the same key.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "protect/ProtectedHead.h"

namespace kestravon {

class HeadRekeying {
public:
    // Throws RekeyKeyError (the old key's failures before the new key's), WeakNewKeyError or SameKeyError.
    HeadRekeying(std::u16string_view oldKeyText, std::u16string_view newKeyText);

    // Bytes that stand at fileOffset in a head protected with the old key become the bytes protected with
    // the new one. fileOffset + bytes.size() must not exceed the head's size.
    void rekey(std::span<std::uint8_t> bytes, std::size_t fileOffset = 0) const;

    // Whether the old key turns a protected head into bytes that start as a plain Access database. The
    // deciphered bytes exist only in wiped scratch memory.
    bool oldKeyGivesPlainAccessFile(std::span<const std::uint8_t> head) const;

private:
    struct WipingDelete {
        void operator()(ProtectedHead* head) const noexcept;
    };
    using WipedHead = std::unique_ptr<ProtectedHead, WipingDelete>;

    WipedHead oldKeystream_;
    WipedHead bothKeystreams_;  // the old keystream combined with the new one
};

}  // namespace kestravon
