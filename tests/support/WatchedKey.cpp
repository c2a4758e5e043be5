/*
 * Makes a key from a seed together with the forms a program may leave of it in memory, and checks
 * a FreedMemoryWatch for them. The constructor draws the key string and derives the text, the
 * bytes and the cipher state from it, so they all belong to one key. secrets() cuts a piece from
 * four of these forms, and expectNothingLeftOf() names them by position, so the two must keep the
 * same order.
 */
#include "WatchedKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "FreedMemoryWatch.h"
#include "platform/cp1251.h"

namespace kestravon::test {
namespace {

char16_t hexDigit(unsigned value) { return static_cast<char16_t>(value < 10 ? u'0' + value : u'A' + value - 10); }

void appendHexByte(std::u16string& text, unsigned byte) {
    text += hexDigit(byte >> 4);
    text += hexDigit(byte & 15);
}

}  // namespace

WatchedKey::WatchedKey(unsigned seed, std::size_t units) {
    // secrets() skips the first unit and takes the next 16.
    if (units < 17) throw std::invalid_argument("a watched key needs at least 17 units");
    std::mt19937 random(seed);
    while (keyString.size() < units) {
        const char16_t unit = cp1251::toUnit(static_cast<std::uint8_t>(random()));
        // Rejected units are drawn again, so the loop may take more than units rounds; the same
        // seed still gives the same key.
        if (unit == 0 || !cp1251::hasOwnByte(unit)) continue;
        keyString += unit;
        // Each unit holds two key bytes, the lower-numbered one in its low half.
        appendHexByte(keyText, unit & 0xFF);
        // The unit 0x0410 adds "1004".
        appendHexByte(keyText, unit >> 8);
    }
    keyBytes = cp1251::toBytes(keyString);
    rc4KeySchedule(keyString, state);
}

std::vector<std::vector<std::uint8_t>> WatchedKey::secrets() const {
    std::int16_t entries16[32];
    std::uint32_t entries32[32];
    std::copy_n(state.begin(), 32, entries16);
    std::transform(state.begin(), state.begin() + 32, entries32,
                   [](std::int16_t entry) { return static_cast<std::uint32_t>(entry); });
    // Past the first unit and byte, which emptying a text overwrites with its end.
    return {bytesOf(std::u16string_view(keyString).substr(1, 16)), bytesOf(std::string_view(keyBytes).substr(1, 16)),
            bytesOf(entries16), bytesOf(entries32)};
}

void expectNothingLeftOf(const FreedMemoryWatch& watch, const char* what, std::size_t firstSecret) {
    // Without this, a watch that saw no block freed would pass the checks below without having
    // looked at anything.
    EXPECT_GT(watch.blocksFreed(), 0u);
    const char* secrets[] = {"its key string", "its key bytes", "clsRC4's state", "the keystream's state"};
    for (std::size_t i = 0; i < std::size(secrets); ++i) {
        // If one watch holds two keys' secrets in a row, the second key's start at index 4.
        EXPECT_EQ(watch.blocksHolding(firstSecret + i), 0u) << "freed memory holds " << secrets[i] << " of " << what;
    }
}

}  // namespace kestravon::test
