// The head transform over a caller's bytes that stand anywhere inside the head.
#include <algorithm>
#include <memory>

#include "CallerKeyText.h"
#include "GuardedCall.h"
#include "Refusal.h"
#include "kestravon.h"
#include "protect/DerivedKey.h"
#include "protect/ProtectedHead.h"

namespace kestravon::lib {
namespace {

void cipherHeadBytes(unsigned char* buffer, std::size_t size, std::size_t fileOffset, std::u16string_view keyText) {
    if ((buffer == nullptr && size != 0) || fileOffset > kProtectedHeadSize || size > kProtectedHeadSize - fileOffset) {
        throw Refusal(KESTRAVON_ERROR_INVALID_ARGUMENT);
    }
    const DerivedKey key(keyText);
    key.requireKey();
    // On the heap: a caller's thread may have a small stack.
    const auto head = std::make_unique<ProtectedHead>();
    std::copy_n(buffer, size, head->begin() + static_cast<std::ptrdiff_t>(fileOffset));
    cipherHead(*head, key, HeadDirection::Protect);
    std::copy_n(head->begin() + static_cast<std::ptrdiff_t>(fileOffset), size, buffer);
}

template <class KeyText>
kestravon_status cipherHeadGuarded(unsigned char* buffer, std::size_t size, std::size_t fileOffset,
                                   KeyText readKeyText, std::size_t* badPosition) noexcept {
    return guardedCall({.badPosition = badPosition},
                       [&] { cipherHeadBytes(buffer, size, fileOffset, readKeyText()); });
}

}  // namespace
}  // namespace kestravon::lib

using namespace kestravon::lib;

extern "C" kestravon_status kestravon_cipher_head_utf8(unsigned char* buffer, size_t size, size_t file_offset,
                                                       const char* key_text, size_t key_text_length,
                                                       size_t* bad_position) noexcept {
    return cipherHeadGuarded(buffer, size, file_offset, [&] { return keyTextFromUtf8(key_text, key_text_length); },
                             bad_position);
}

extern "C" kestravon_status kestravon_cipher_head_utf16(unsigned char* buffer, size_t size, size_t file_offset,
                                                        const unsigned short* key_text, size_t key_text_length,
                                                        size_t* bad_position) noexcept {
    return cipherHeadGuarded(buffer, size, file_offset, [&] { return keyTextFromUtf16(key_text, key_text_length); },
                             bad_position);
}
