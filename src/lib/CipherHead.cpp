// The head transform over a caller's bytes that stand anywhere inside the head, and the change of their key.
#include <algorithm>
#include <memory>

#include "CallerKeyText.h"
#include "GuardedCall.h"
#include "Refusal.h"
#include "kestravon.h"
#include "platform/SecretMemory.h"
#include "protect/HeadRekeying.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"

namespace kestravon::lib {
namespace {

// The bounds are tested by subtraction, since file offset plus size could wrap around for huge
// values. The offset is compared first, so the subtraction never goes below zero. With a head of
// 65,536 bytes, offset 65,530 admits 6 bytes and refuses 7, and offset 65,536 admits only size 0.
// A null buffer passes only together with size 0.
void refuseUnlessInHead(const unsigned char* buffer, std::size_t size, std::size_t fileOffset) {
    if ((buffer == nullptr && size != 0) || fileOffset > kProtectedHeadSize || size > kProtectedHeadSize - fileOffset) {
        throw Refusal(KESTRAVON_ERROR_INVALID_ARGUMENT);
    }
}

void cipherHeadBytes(unsigned char* buffer, std::size_t size, std::size_t fileOffset, std::u16string_view keyText) {
    refuseUnlessInHead(buffer, size, fileOffset);
    const DerivedKey key(keyText);
    key.requireKey();
    // On the heap: a caller's thread may have a small stack.
    const auto head = std::make_unique<ProtectedHead>();
    std::copy_n(buffer, size, head->begin() + static_cast<std::ptrdiff_t>(fileOffset));
    cipherHead(*head, key);
    std::copy_n(head->begin() + static_cast<std::ptrdiff_t>(fileOffset), size, buffer);
}

template <class KeyText>
kestravon_status cipherHeadGuarded(unsigned char* buffer, std::size_t size, std::size_t fileOffset, KeyText readKeyText,
                                   std::size_t* badPosition) noexcept {
    return guardedCall({.badPosition = badPosition}, [&] { cipherHeadBytes(buffer, size, fileOffset, readKeyText()); });
}

template <class OldKeyText, class NewKeyText>
kestravon_status rekeyHeadGuarded(unsigned char* buffer, std::size_t size, std::size_t fileOffset,
                                  OldKeyText readOldKeyText, NewKeyText readNewKeyText, std::size_t* badPosition,
                                  int* badKey) noexcept {
    return guardedCall({.badPosition = badPosition, .badKey = badKey}, [&] {
        refuseUnlessInHead(buffer, size, fileOffset);
        const SecretText oldKeyText = oneOfTwoKeyTexts(KESTRAVON_OLD_KEY, readOldKeyText);
        const SecretText newKeyText = oneOfTwoKeyTexts(KESTRAVON_NEW_KEY, readNewKeyText);
        const HeadRekeying rekeying(oldKeyText.view(), newKeyText.view());
        rekeying.rekey(std::span(buffer, size), fileOffset);
    });
}

}  // namespace
}  // namespace kestravon::lib

using namespace kestravon::lib;

extern "C" kestravon_status kestravon_cipher_head_utf8(unsigned char* buffer, size_t size, size_t file_offset,
                                                       const char* key_text, size_t key_text_length,
                                                       size_t* bad_position) noexcept {
    return cipherHeadGuarded(
        buffer, size, file_offset, [&] { return keyTextFromUtf8(key_text, key_text_length); }, bad_position);
}

extern "C" kestravon_status kestravon_cipher_head_utf16(unsigned char* buffer, size_t size, size_t file_offset,
                                                        const unsigned short* key_text, size_t key_text_length,
                                                        size_t* bad_position) noexcept {
    return cipherHeadGuarded(
        buffer, size, file_offset, [&] { return keyTextFromUtf16(key_text, key_text_length); }, bad_position);
}

extern "C" kestravon_status kestravon_rekey_head_utf8(unsigned char* buffer, size_t size, size_t file_offset,
                                                      const char* old_key_text, size_t old_key_text_length,
                                                      const char* new_key_text, size_t new_key_text_length,
                                                      size_t* bad_position, int* bad_key) noexcept {
    return rekeyHeadGuarded(
        buffer, size, file_offset, [&] { return keyTextFromUtf8(old_key_text, old_key_text_length); },
        [&] { return keyTextFromUtf8(new_key_text, new_key_text_length); }, bad_position, bad_key);
}

extern "C" kestravon_status kestravon_rekey_head_utf16(unsigned char* buffer, size_t size, size_t file_offset,
                                                       const unsigned short* old_key_text, size_t old_key_text_length,
                                                       const unsigned short* new_key_text, size_t new_key_text_length,
                                                       size_t* bad_position, int* bad_key) noexcept {
    return rekeyHeadGuarded(
        buffer, size, file_offset, [&] { return keyTextFromUtf16(old_key_text, old_key_text_length); },
        [&] { return keyTextFromUtf16(new_key_text, new_key_text_length); }, bad_position, bad_key);
}
