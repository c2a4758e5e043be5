// Nothing of a key stays in the memory that the cipher frees: neither its key string, nor the key bytes, nor
// the state of the key schedule. The program looks through every block it frees (FreedMemoryWatch).
#include <gtest/gtest.h>

#include <memory>

#include "FreedMemoryWatch.h"
#include "TestFiles.h"
#include "WatchedKey.h"
#include "cipher/RC4Keystream.h"
#include "cipher/clsRC4.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

using test::Bytes;
using test::expectNothingLeftOf;
using test::FreedMemoryWatch;
using test::WatchedKey;

TEST(KeyWiping, AClsRC4LeavesNothingOfItsKeyWhenItGoes) {
    const WatchedKey key(1);
    Bytes data = test::patternBytes(1000);
    {
        const FreedMemoryWatch watch(key.secrets());
        auto cipher = std::make_unique<clsRC4>();
        cipher->EncryptByte(data, key.keyString);
        cipher->DecryptByte(data);
        cipher.reset();
        expectNothingLeftOf(watch, "the key");
    }
    EXPECT_EQ(data, test::patternBytes(1000));
}

TEST(KeyWiping, AKeyThatAnotherTakesThePlaceOfIsWiped) {
    const WatchedKey replaced(2, 20);
    const WatchedKey next(3);
    const FreedMemoryWatch watch(replaced.secrets());
    auto cipher = std::make_unique<clsRC4>();
    // The longer key string takes new memory, and the memory of the one it replaces goes.
    cipher->Key(replaced.keyString);
    cipher->Key(next.keyString);
    // The key-less state keeps the memory of the key string it replaces.
    cipher->Key(replaced.keyString);
    cipher->Key(u"");
    cipher->Key(replaced.keyString);
    *cipher = clsRC4();
    cipher.reset();
    expectNothingLeftOf(watch, "the key that was replaced");
}

TEST(KeyWiping, AKeystreamWipesItsStateWhenItGoes) {
    const WatchedKey key(4);
    const FreedMemoryWatch watch(key.secrets());
    auto keystream = std::make_unique<RC4Keystream>(key.state);
    auto copy = std::make_unique<RC4Keystream>(*keystream);
    auto fromBytes = std::make_unique<RC4Keystream>(key.keyBytes, key.keyString.size());
    keystream.reset();
    copy.reset();
    fromBytes.reset();
    expectNothingLeftOf(watch, "the key");
}

TEST(KeyWiping, TheKeyScheduleLeavesNoKeyBytesBehind) {
    const WatchedKey key(5);
    const FreedMemoryWatch watch(key.secrets());
    RC4State state;
    rc4KeySchedule(key.keyString, state);
    EXPECT_EQ(state, key.state);
    wipeState(state);
    expectNothingLeftOf(watch, "the key");
}

TEST(KeyWiping, CipheringAWholeFileWithAKeyLeavesNothingOfTheKeyBehind) {
    const WatchedKey key(6);
    const test::TemporaryFolder folder;
    test::writeBytes(folder / "in.bin", test::patternBytes(300000));
    const std::u16string in = fromUtf8((folder / "in.bin").string());
    const std::u16string out = fromUtf8((folder / "out.bin").string());
    const std::u16string back = fromUtf8((folder / "back.txt").string());
    {
        const FreedMemoryWatch watch(key.secrets());
        auto cipher = std::make_unique<clsRC4>();
        EXPECT_TRUE(cipher->EncryptFile_(in, out, false, key.keyString, true));
        EXPECT_TRUE(cipher->DecryptFile_(out, back, false, {}, true));
        cipher.reset();
        expectNothingLeftOf(watch, "the key");
    }
    EXPECT_EQ(test::readBytes(folder / "back.txt"), test::patternBytes(300000));
}

}  // namespace
}  // namespace kestravon
