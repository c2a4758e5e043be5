#pragma once
// The RC4 key schedule as published, over the key bytes that a key string converts to through code page
// 1251. clsRC4's Key property and every front end that ciphers without a clsRC4 derive the same state.
// Nothing of the key stays behind in the schedule's own memory: what it converts and counts with is wiped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestravon {

// The 256 entries of the RC4 state, each holding a value from 0 to 255.
using RC4State = std::array<std::int16_t, 256>;

// Makes state the state after the key schedule with keyBytes as the key and keyLength as the key length.
// keyLength is the key string's number of units, at least 1; only the first min(keyLength, 256) bytes
// take part.
void rc4KeySchedule(std::string_view keyBytes, std::size_t keyLength, RC4State& state);
// The same for a non-empty key string, converted through code page 1251 first.
void rc4KeySchedule(std::u16string_view keyString, RC4State& state);

// Overwrites the state with zeros, which keys no cipher: every keystream byte of an all-zero state is zero.
void wipeState(RC4State& state) noexcept;

}  // namespace kestravon
