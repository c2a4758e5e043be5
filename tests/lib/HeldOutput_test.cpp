// The library's plain copy never replaces a database that a command works with now: one that a run keeps
// plain (here this application's own, between its unprotect and protect) or whose lock a command holds
// (a mount, as a flock of another opening here), not even with KESTRAVON_OVERWRITE.
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "kestravon.h"
#include "platform/File.h"
#include "protect/ProtectedHead.h"

namespace kestravon {
namespace {

using test::Bytes;

const std::string kKeyText(1024, 'A');

Bytes protectedForm(Bytes bytes) {
    EXPECT_EQ(
        kestravon_cipher_head_utf8(bytes.data(), kProtectedHeadSize, 0, kKeyText.data(), kKeyText.size(), nullptr),
        KESTRAVON_OK);
    return bytes;
}

class HeldOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeBytes(input, protectedForm(test::readBytes(test::testDataPath("DateTestDatabase.mdb"))));
        test::writeBytes(database, protectedForm(plain));
    }

    kestravon_status copyOverTheDatabase() const {
        return kestravon_decipher_file_utf8(input.c_str(), database.c_str(), KESTRAVON_OVERWRITE, kKeyText.data(),
                                            kKeyText.size(), nullptr, nullptr);
    }

    kestravon_status inPlace(bool protect) const {
        const auto call = protect ? kestravon_protect_utf8 : kestravon_unprotect_utf8;
        return call(database.c_str(), 0, kKeyText.data(), kKeyText.size(), nullptr, nullptr, nullptr, nullptr);
    }

    test::TemporaryFolder folder;
    const std::string input = (folder / "backup.mdb").string();
    const std::string database = (folder / "nwind.mdb").string();
    const Bytes plain = test::readBytes(test::testDataPath("nwind.mdb"));
};

TEST_F(HeldOutputTest, ADatabaseThatARunKeepsPlainIsNotReplaced) {
    ASSERT_EQ(inPlace(false), KESTRAVON_OK);
    EXPECT_EQ(copyOverTheDatabase(), KESTRAVON_ERROR_RUN_IN_PROGRESS);
    EXPECT_EQ(test::readBytes(database), plain);
    EXPECT_EQ(inPlace(true), KESTRAVON_OK);
    EXPECT_EQ(test::readBytes(database), protectedForm(plain));
    // Once the run is over, the file is an output like any other.
    EXPECT_EQ(copyOverTheDatabase(), KESTRAVON_OK);
}

#ifndef _WIN32
// A flock, which every command and a mount take (Windows replaces no file that a program has open anyway).
TEST_F(HeldOutputTest, ADatabaseWhoseLockACommandHoldsIsNotReplaced) {
    File held = File::open(database, File::Access::ReadWrite);
    ASSERT_TRUE(held.tryLockExclusive());
    EXPECT_EQ(copyOverTheDatabase(), KESTRAVON_ERROR_DATABASE_LOCKED);
    EXPECT_EQ(test::readBytes(database), protectedForm(plain));
}
#endif

}  // namespace
}  // namespace kestravon
