#pragma once
// A key for the tests that look through freed memory (FreedMemoryWatch.h): random, so that nothing else
// in memory holds its bytes by chance, of units that each have a byte of their own in code page 1251, and
// with everything a program could leave of it. Make it before the watch begins and keep it until the watch
// ends, so that its own memory is never taken for what the program left.
#include <cstdint>
#include <string>
#include <vector>

#include "cipher/RC4KeySchedule.h"

namespace kestravon::test {

struct WatchedKey {
    // Different seeds give different keys; units is the key string's length, at least 17.
    explicit WatchedKey(unsigned seed, std::size_t units = 256);

    std::u16string keyText;    // the hexadecimal digits that HexKeyToString turns into keyString
    std::u16string keyString;  // as HexKeyToString gives it
    std::string keyBytes;      // keyString through code page 1251
    RC4State state;            // after the key schedule, as clsRC4 keeps it

    // A piece of the key string, of the key bytes, and of the state in its two forms: clsRC4's entries of
    // 16 bits and RC4Keystream's of 32 bits.
    std::vector<std::vector<std::uint8_t>> secrets() const;
};

class FreedMemoryWatch;

// Expects that the watch saw blocks freed, and none that held a secret of the watched key whose secrets
// start at this index of the watch's; what names the key in the failure.
void expectNothingLeftOf(const FreedMemoryWatch& watch, const char* what, std::size_t firstSecret = 0);

}  // namespace kestravon::test
