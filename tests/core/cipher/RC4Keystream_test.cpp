/*
 * Compares RC4Keystream with a plain loop that takes one byte at a time. Both start from the same
 * state array, which keySchedule builds here because the class is given a finished state and not a
 * key. One test varies the length of the data, the other the places where it is cut into pieces.
 * The random generators have fixed seeds, so a failing length or trial comes back on every run.
 */
#include "cipher/RC4Keystream.h"

#include <gtest/gtest.h>

#include <random>

#include "TestFiles.h"

namespace kestravon {
namespace {

using test::Bytes;

std::array<std::int16_t, 256> keySchedule(const Bytes& key) {
    std::array<std::int16_t, 256> state{};
    for (int i = 0; i < 256; ++i) state[i] = static_cast<std::int16_t>(i);
    unsigned j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        // A short key repeats through the remainder, so the key must not be empty. With key {1, 2,
        // 3, 4, 5} the first step gives j = 0 + 0 + 1 = 1 and swaps entries 0 and 1.
        j = (j + static_cast<unsigned>(state[i]) + key[i % key.size()]) & 0xFF;
        std::swap(state[i], state[j]);
    }
    return state;
}

// RC4 as published, one byte at a time.
Bytes textbookRC4(std::array<std::int16_t, 256> state, Bytes data) {
    unsigned x = 0;
    unsigned y = 0;
    for (std::uint8_t& byte : data) {
        x = (x + 1) & 0xFF;
        y = (y + static_cast<unsigned>(state[x])) & 0xFF;
        std::swap(state[x], state[y]);
        // The sum is taken after the swap and can pass 255, hence the mask.
        byte ^= static_cast<std::uint8_t>(state[(static_cast<unsigned>(state[x] + state[y])) & 0xFF]);
    }
    return data;
}

Bytes randomBytes(std::mt19937& random, std::size_t length) {
    Bytes bytes(length);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(RC4Keystream, MatchesTheTextbookLoopForEveryLengthUpTo300AndLong) {
    std::mt19937 random(6);
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 300; ++length) lengths.push_back(length);
    lengths.insert(lengths.end(), {65536, 1000003});
    for (const std::size_t length : lengths) {
        // Key lengths run from 1 to 40, never 0.
        const auto state = keySchedule(randomBytes(random, 1 + length % 40));
        Bytes data = randomBytes(random, length);
        const Bytes expected = textbookRC4(state, data);
        RC4Keystream(state).apply(data);
        ASSERT_EQ(data, expected) << "length " << length;
    }
}

TEST(RC4Keystream, PiecesContinueTheKeystreamWhereverTheyAreCut) {
    std::mt19937 random(8);
    const auto state = keySchedule({1, 2, 3, 4, 5});
    const Bytes original = randomBytes(random, 4000);
    const Bytes expected = textbookRC4(state, original);
    for (int trial = 0; trial < 200; ++trial) {
        Bytes data = original;
        RC4Keystream keystream(state);
        for (std::size_t offset = 0; offset < data.size();) {
            // A piece has 0 to 69 bytes. An empty one must leave the keystream where it is; the
            // loop then simply draws again.
            const std::size_t piece = std::min<std::size_t>(random() % 70, data.size() - offset);
            keystream.apply(std::span(data).subspan(offset, piece));
            offset += piece;
        }
        ASSERT_EQ(data, expected) << "trial " << trial;
    }
}

}  // namespace
}  // namespace kestravon
