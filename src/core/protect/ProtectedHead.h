#pragma once
// The protected head: the first 65,536 bytes of a database file, combined with the RC4 keystream of
// the key text's key from the keystream's first byte. Protecting and unprotecting are the same
// transformation; nothing marks a file as protected.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kestravon {

inline constexpr std::size_t kProtectedHeadSize = 65536;

using ProtectedHead = std::array<std::uint8_t, kProtectedHeadSize>;

// What a head command does to the head: protect or unprotect it with one key, or turn it from protected
// with one key into protected with another (see HeadRekeying), which the journal and recovery tell apart.
enum class HeadDirection { Protect, Unprotect, Rekey };

class DerivedKey;

// Protects or unprotects the head with the key's keystream from its first byte: the transformation is one.
// No state of the key outlives the call. Throws MissingKeyError when the key text gives no key.
void cipherHead(ProtectedHead& head, const DerivedKey& key);

}  // namespace kestravon
