/*
 * Turns each key text into a keystream once, at construction, and works from the stored keystreams
 * afterwards. The constructor keeps the old keystream and the XOR of old and new, so rekey applies
 * a single XOR, while oldKeyGivesPlainAccessFile deciphers a scratch copy with the old one.
 * Neither method changes the object, so they can be called in any order.
 */
#include "protect/HeadRekeying.h"

#include <algorithm>
#include <stdexcept>

#include "platform/SecretMemory.h"
#include "protect/AccessFile.h"
#include "protect/RekeyError.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {
namespace {

std::uint8_t combined(std::uint8_t one, std::uint8_t other) { return static_cast<std::uint8_t>(one ^ other); }

// What one of the two key texts gives, its failures named as that key's.
DerivedKey derivedKey(RekeyKey which, std::u16string_view keyText) {
    try {
        DerivedKey key(keyText);
        key.requireKey();
        return key;
    } catch (const MissingKeyError& failure) {
        throw RekeyKeyError(which, failure);
    } catch (const KeyTextError& failure) {
        throw RekeyKeyError(which, failure);
    }
}

// The keystream over the head: what protecting a head of zero bytes gives.
void fillKeystream(ProtectedHead& keystream, const DerivedKey& key) { cipherHead(keystream, key); }

}  // namespace

void HeadRekeying::WipingDelete::operator()(ProtectedHead* head) const noexcept {
    // Wiped before it is freed, while the memory is still ours. This also runs when the
    // constructor throws, since both members exist by then.
    wipeMemory(head->data(), head->size());
    delete head;
}

HeadRekeying::HeadRekeying(std::u16string_view oldKeyText, std::u16string_view newKeyText)
    : oldKeystream_(new ProtectedHead{}), bothKeystreams_(new ProtectedHead{}) {
    fillKeystream(*oldKeystream_, derivedKey(RekeyKey::Old, oldKeyText));
    const DerivedKey newKey = derivedKey(RekeyKey::New, newKeyText);
    fillKeystream(*bothKeystreams_, newKey);
    // Tested before the comparison below, so a weak new key that equals the old one is reported as
    // weak.
    if (newKey.isWeak()) throw WeakNewKeyError(newKey.ownByteUnits());
    std::transform(bothKeystreams_->begin(), bothKeystreams_->end(), oldKeystream_->begin(), bothKeystreams_->begin(),
                   combined);
    // Equal keystreams cancel out, as 0x5A ^ 0x5A is 0, and rekeying would change no byte.
    if (std::all_of(bothKeystreams_->begin(), bothKeystreams_->end(), [](std::uint8_t byte) { return byte == 0; })) {
        throw SameKeyError();
    }
}

void HeadRekeying::rekey(std::span<std::uint8_t> bytes, std::size_t fileOffset) const {
    // Subtracting instead of adding keeps a huge size from wrapping round; the first test keeps
    // the subtraction from going below zero.
    if (fileOffset > kProtectedHeadSize || bytes.size() > kProtectedHeadSize - fileOffset) {
        throw std::out_of_range("the bytes reach beyond the head");
    }
    const std::uint8_t* keystream = bothKeystreams_->data() + fileOffset;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= keystream[i];
}

bool HeadRekeying::oldKeyGivesPlainAccessFile(std::span<const std::uint8_t> head) const {
    const std::size_t size = std::min(head.size(), kProtectedHeadSize);
    const WipedHead plain(new ProtectedHead{});
    std::transform(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(size), oldKeystream_->begin(),
                   plain->begin(), combined);
    return looksLikePlainAccessFile(std::span(*plain).first(size));
}

}  // namespace kestravon
