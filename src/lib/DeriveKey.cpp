// The RC4 key of a key text: the key string's units through code page 1251, and the key string's
// length as the key length (see DerivedKey).
#include <algorithm>
#include <string>

#include "CallerKeyText.h"
#include "GuardedCall.h"
#include "Refusal.h"
#include "kestravon.h"
#include "protect/key/DerivedKey.h"

namespace kestravon::lib {
namespace {

void deriveKey(std::u16string_view keyText, unsigned char* keyBytes, std::size_t keyBytesSize, std::size_t& keyLength) {
    if (keyBytes == nullptr && keyBytesSize != 0) throw Refusal(KESTRAVON_ERROR_INVALID_ARGUMENT);
    const DerivedKey key(keyText);
    key.requireKey();
    const std::string& bytes = key.keyBytes();
    keyLength = bytes.size();
    if (keyBytesSize < std::min<std::size_t>(bytes.size(), KESTRAVON_RC4_KEY_BYTES_USED)) {
        throw Refusal(KESTRAVON_ERROR_BUFFER_TOO_SMALL);
    }
    std::copy_n(bytes.begin(), std::min(bytes.size(), keyBytesSize), keyBytes);
}

template <class KeyText>
kestravon_status deriveKeyGuarded(KeyText readKeyText, unsigned char* keyBytes, std::size_t keyBytesSize,
                                  std::size_t* keyLength, std::size_t* badPosition) noexcept {
    return guardedCall({.badPosition = badPosition}, [&] {
        // Unlike the other out-parameters this one is required. It is tested inside the guarded
        // body so that the refusal becomes a status, and zeroed before the derivation so that a
        // bad key text leaves length 0.
        if (keyLength == nullptr) throw Refusal(KESTRAVON_ERROR_INVALID_ARGUMENT);
        *keyLength = 0;
        deriveKey(readKeyText(), keyBytes, keyBytesSize, *keyLength);
    });
}

}  // namespace
}  // namespace kestravon::lib

using namespace kestravon::lib;

extern "C" kestravon_status kestravon_derive_key_utf8(const char* key_text, size_t key_text_length,
                                                      unsigned char* key_bytes, size_t key_bytes_size,
                                                      size_t* key_length, size_t* bad_position) noexcept {
    return deriveKeyGuarded([&] { return keyTextFromUtf8(key_text, key_text_length); }, key_bytes, key_bytes_size,
                            key_length, bad_position);
}

extern "C" kestravon_status kestravon_derive_key_utf16(const unsigned short* key_text, size_t key_text_length,
                                                       unsigned char* key_bytes, size_t key_bytes_size,
                                                       size_t* key_length, size_t* bad_position) noexcept {
    return deriveKeyGuarded([&] { return keyTextFromUtf16(key_text, key_text_length); }, key_bytes, key_bytes_size,
                            key_length, bad_position);
}
