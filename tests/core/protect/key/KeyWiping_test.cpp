// Nothing of a key stays in the memory that deriving it, ciphering a head with it and re-keying free:
// neither its key string, nor the key bytes, nor the state of the key schedule. The program looks through
// every block it frees (FreedMemoryWatch).
#include <gtest/gtest.h>

#include <memory>

#include "FreedMemoryWatch.h"
#include "TestFiles.h"
#include "WatchedKey.h"
#include "protect/HeadRekeying.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"
#include "protect/key/HexKeyToString.h"

namespace kestravon {
namespace {

using test::expectNothingLeftOf;
using test::FreedMemoryWatch;
using test::WatchedKey;

TEST(KeyWiping, TheKeyTextGivesTheWatchedKey) {
    const WatchedKey key(11);
    const DerivedKey derived(key.keyText);
    EXPECT_EQ(derived.keyString(), key.keyString);
    EXPECT_EQ(derived.keyBytes(), key.keyBytes);
}

// The way every command ciphers a head.
TEST(KeyWiping, CipheringAHeadLeavesNothingOfTheKeyBehind) {
    const WatchedKey key(12);
    const FreedMemoryWatch watch(key.secrets());
    {
        const DerivedKey derived(key.keyText);
        const auto head = std::make_unique<ProtectedHead>();
        cipherHead(*head, derived);
        cipherHead(*head, derived);
        EXPECT_EQ(*head, ProtectedHead{});
    }
    expectNothingLeftOf(watch, "the key");
}

TEST(KeyWiping, ADerivedKeyAndItsKeystreamLeaveNothingBehind) {
    const WatchedKey key(13);
    const FreedMemoryWatch watch(key.secrets());
    {
        auto derived = std::make_unique<DerivedKey>(key.keyText);
        const DerivedKey copy = *derived;
        auto keystream = std::make_unique<RC4Keystream>(copy.keystream());
        derived.reset();
        keystream.reset();
    }
    expectNothingLeftOf(watch, "the key");
}

// An assignment of a longer key moves the key string and the key bytes to larger blocks, freeing the old.
TEST(KeyWiping, AssigningAnotherKeyLeavesNothingOfTheOldOneBehind) {
    const WatchedKey oldKey(17, 64);
    const WatchedKey newKey(18, 512);
    const FreedMemoryWatch watch(oldKey.secrets());
    {
        DerivedKey derived(oldKey.keyText);
        const DerivedKey other(newKey.keyText);
        derived = other;
        EXPECT_EQ(derived.keyString(), newKey.keyString);
    }
    expectNothingLeftOf(watch, "the old key");
}

// A text that fails to convert part of the way through has given part of a key string already.
TEST(KeyWiping, AKeyTextThatFailsPartOfTheWayLeavesNothingOfItsStart) {
    const WatchedKey key(14);
    std::u16string broken = key.keyText;
    broken[512] = u'X';
    const FreedMemoryWatch watch(key.secrets());
    EXPECT_THROW(HexKeyToString(broken), KeyTextError);
    expectNothingLeftOf(watch, "the key text's start");
}

TEST(KeyWiping, ReKeyingLeavesNothingOfEitherKeyBehind) {
    const WatchedKey oldKey(15);
    const WatchedKey newKey(16);
    auto secrets = oldKey.secrets();
    const std::size_t firstOfNewKey = secrets.size();
    for (auto& secret : newKey.secrets()) secrets.push_back(std::move(secret));
    const FreedMemoryWatch watch(std::move(secrets));
    {
        const HeadRekeying rekeying(oldKey.keyText, newKey.keyText);
        ProtectedHead head{};
        rekeying.rekey(head);
    }
    expectNothingLeftOf(watch, "the old key");
    expectNothingLeftOf(watch, "the new key", firstOfNewKey);
}

}  // namespace
}  // namespace kestravon
