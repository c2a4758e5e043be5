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

using test::FreedMemoryWatch;
using test::WatchedKey;

void expectNothingOf(const FreedMemoryWatch& watch, const char* what) {
    EXPECT_GT(watch.blocksFreed(), 0u);
    const char* secrets[] = {"its key string", "its key bytes", "clsRC4's state", "the keystream's state"};
    for (std::size_t i = 0; i < std::size(secrets); ++i) {
        EXPECT_EQ(watch.blocksHolding(i), 0u) << "freed memory holds " << secrets[i] << " of " << what;
    }
}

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
    expectNothingOf(watch, "the key");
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
    expectNothingOf(watch, "the key");
}

// A text that fails to convert part of the way through has given part of a key string already.
TEST(KeyWiping, AKeyTextThatFailsPartOfTheWayLeavesNothingOfItsStart) {
    const WatchedKey key(14);
    std::u16string broken = key.keyText;
    broken[512] = u'X';
    const FreedMemoryWatch watch(key.secrets());
    EXPECT_THROW(HexKeyToString(broken), KeyTextError);
    expectNothingOf(watch, "the key text's start");
}

TEST(KeyWiping, ReKeyingLeavesNothingOfEitherKeyBehind) {
    const WatchedKey oldKey(15);
    const WatchedKey newKey(16);
    auto secrets = oldKey.secrets();
    for (auto& secret : newKey.secrets()) secrets.push_back(std::move(secret));
    const FreedMemoryWatch watch(std::move(secrets));
    {
        const HeadRekeying rekeying(oldKey.keyText, newKey.keyText);
        ProtectedHead head{};
        rekeying.rekey(head);
    }
    expectNothingOf(watch, "the old key");
    for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(watch.blocksHolding(i), 0u) << "secret " << i << " of the new key";
}

}  // namespace
}  // namespace kestravon
