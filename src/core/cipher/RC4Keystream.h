#pragma once
// The RC4 keystream as a running state: each call continues where the previous one stopped, so data
// ciphered in several pieces comes out exactly as if it had been ciphered in one. The state tells every
// keystream byte still to come, so each copy wipes it when it goes.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "cipher/RC4KeySchedule.h"

namespace kestravon {

class RC4Keystream {
public:
    // Starts the keystream at its first byte from a state after the key schedule (entries 0 to 255).
    explicit RC4Keystream(const RC4State& keyedState);
    // Starts it from the key bytes and key length of rc4KeySchedule.
    RC4Keystream(std::string_view keyBytes, std::size_t keyLength);
    RC4Keystream(const RC4Keystream& other) = default;
    RC4Keystream& operator=(const RC4Keystream& other) = default;
    ~RC4Keystream();

    // Combines the bytes by exclusive or with the next keystream bytes.
    void apply(std::span<std::uint8_t> bytes);

private:
    static constexpr std::size_t kRunLength = 16;

    void start(const RC4State& keyedState);

    void applyByteByByte(std::uint8_t* bytes, std::size_t count);
    void applyInRuns(std::uint8_t* bytes, std::size_t runs);

    // 32-bit entries: the loads and stores of the byte loop then need no widening or merging.
    std::array<std::uint32_t, 256> state_;
    std::uint32_t x_ = 0;
    std::uint32_t y_ = 0;
};

}  // namespace kestravon
