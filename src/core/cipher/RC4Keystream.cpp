#include "cipher/RC4Keystream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/SecretMemory.h"

namespace kestravon {
namespace {

// An empty statement that the compiler must keep, so that a rarely taken branch stays a branch
// instead of becoming a conditional move on the serial chain through y.
inline void keepAsBranch() {
#if defined(__GNUC__)
    asm volatile("");
#endif
}

}  // namespace

RC4Keystream::RC4Keystream(const RC4State& keyedState) { start(keyedState); }

RC4Keystream::RC4Keystream(std::string_view keyBytes, std::size_t keyLength) {
    RC4State keyed;
    rc4KeySchedule(keyBytes, keyLength, keyed);
    start(keyed);
    wipeState(keyed);
}

RC4Keystream::~RC4Keystream() {
    wipeMemory(state_.data(), sizeof state_);
    wipeMemory(&x_, sizeof x_);
    wipeMemory(&y_, sizeof y_);
}

void RC4Keystream::start(const RC4State& keyedState) {
    for (std::size_t i = 0; i < 256; ++i) state_[i] = static_cast<std::uint32_t>(keyedState[i]) & 0xFF;
}

void RC4Keystream::apply(std::span<std::uint8_t> bytes) {
    std::uint8_t* data = bytes.data();
    std::size_t count = bytes.size();
    // The fast loop works on whole runs that start where x is a multiple of the run length.
    const std::size_t toRunStart = std::min<std::size_t>(count, (kRunLength - x_ % kRunLength) % kRunLength);
    applyByteByByte(data, toRunStart);
    data += toRunStart;
    count -= toRunStart;
    applyInRuns(data, count / kRunLength);
    applyByteByByte(data + count / kRunLength * kRunLength, count % kRunLength);
}

void RC4Keystream::applyByteByByte(std::uint8_t* bytes, std::size_t count) {
    std::uint32_t* const S = state_.data();
    for (std::size_t i = 0; i < count; ++i) {
        x_ = (x_ + 1) & 0xFF;
        const std::uint32_t sx = S[x_];
        y_ = (y_ + sx) & 0xFF;
        const std::uint32_t sy = S[y_];
        S[x_] = sy;
        S[y_] = sx;
        bytes[i] ^= static_cast<std::uint8_t>(S[(sx + sy) & 0xFF]);
    }
}

// The byte loop of RC4, sixteen steps at a time with x at fixed offsets from the run's start. The
// entry at the next x is loaded before the current exchange is stored, which takes the store out of
// the serial chain through y; the rare case where y is that next x is mended afterwards. Each eight
// keystream bytes are gathered in one word and combined with the data in one operation.
void RC4Keystream::applyInRuns(std::uint8_t* bytes, std::size_t runs) {
    std::uint32_t* const S = state_.data();
    std::uint32_t y = y_;
    std::size_t runStart = x_;  // a multiple of the run length
    std::uint32_t sx = S[(runStart + 1) & 0xFF];
    std::uint64_t keystream = 0;
    auto step = [&](int k, std::uint32_t* current, std::uint32_t* next) {
        y += sx;
        std::uint32_t* const atY = S + static_cast<std::uint8_t>(y);
        const std::uint32_t sy = *atY;
        std::uint32_t nextSx = *next;
        *atY = sx;
        *current = sy;
        if (atY == next) [[unlikely]] {
            keepAsBranch();
            nextSx = sx;
        }
        keystream |= static_cast<std::uint64_t>(S[static_cast<std::uint8_t>(sx + sy)]) << (8 * k);
        sx = nextSx;
    };
    auto combine = [&keystream](std::uint8_t* eightBytes) {
        if constexpr (std::endian::native == std::endian::big) keystream = __builtin_bswap64(keystream);
        std::uint64_t data;
        std::memcpy(&data, eightBytes, 8);
        data ^= keystream;
        std::memcpy(eightBytes, &data, 8);
        keystream = 0;
    };
    for (std::size_t run = 0; run < runs; ++run, bytes += kRunLength) {
        std::uint32_t* const base = S + runStart;
        std::uint32_t* const last = S + ((runStart + kRunLength) & 0xFF);
        std::uint32_t* const afterRun = S + ((runStart + kRunLength + 1) & 0xFF);
        step(0, base + 1, base + 2);
        step(1, base + 2, base + 3);
        step(2, base + 3, base + 4);
        step(3, base + 4, base + 5);
        step(4, base + 5, base + 6);
        step(5, base + 6, base + 7);
        step(6, base + 7, base + 8);
        step(7, base + 8, base + 9);
        combine(bytes);
        step(0, base + 9, base + 10);
        step(1, base + 10, base + 11);
        step(2, base + 11, base + 12);
        step(3, base + 12, base + 13);
        step(4, base + 13, base + 14);
        step(5, base + 14, base + 15);
        step(6, base + 15, last);
        step(7, last, afterRun);
        combine(bytes + 8);
        runStart = (runStart + kRunLength) & 0xFF;
    }
    x_ = static_cast<std::uint32_t>(runStart);
    y_ = y & 0xFF;
}

}  // namespace kestravon
