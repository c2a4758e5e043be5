// An application's run ends as kestravon-cli run ends: its protect enciphers only what it may take for the
// database it unprotected, never a file that a symbolic link in the database's place leads to, and another
// file put there only on the answers to protect's questions about it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "kestravon.h"
#include "protect/ProtectedHead.h"

namespace kestravon {
namespace {

using test::Bytes;

const std::string kKeyText(1024, 'A');

class RunEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bytes protectedBytes = plain;
        ASSERT_EQ(kestravon_cipher_head_utf8(protectedBytes.data(), kProtectedHeadSize, 0, kKeyText.data(),
                                             kKeyText.size(), nullptr),
                  KESTRAVON_OK);
        test::writeBytes(database, protectedBytes);
        ASSERT_EQ(inPlace(kestravon_unprotect_utf8), KESTRAVON_OK);
    }

    template <typename Call>
    kestravon_status inPlace(Call call, unsigned flags = 0) const {
        return call(database.c_str(), flags, kKeyText.data(), kKeyText.size(), nullptr, nullptr, nullptr, nullptr);
    }

    // The program puts a file of these bytes in the database's place.
    void replaceWith(const Bytes& bytes) const {
        const std::string replacement = database + ".new";
        test::writeBytes(replacement, bytes);
        std::filesystem::rename(replacement, database);
    }

    test::TemporaryFolder folder;
    const std::string database = (folder / "nwind.mdb").string();
    const Bytes plain = test::readBytes(test::testDataPath("nwind.mdb"));
};

TEST_F(RunEndTest, AFileThatDoesNotLookLikeTheDatabaseIsProtectedOnlyOnTheAnswers) {
    const Bytes text = {'t', 'e', 'x', 't'};
    replaceWith(text);
    EXPECT_EQ(inPlace(kestravon_protect_utf8), KESTRAVON_QUESTION_UNUSUAL_FILE);
    EXPECT_EQ(test::readBytes(database), text);
    EXPECT_EQ(inPlace(kestravon_protect_utf8, KESTRAVON_ACCEPT_UNUSUAL_FILE), KESTRAVON_QUESTION_SHORT_FILE);
    EXPECT_EQ(test::readBytes(database), text);
    EXPECT_EQ(inPlace(kestravon_protect_utf8, KESTRAVON_ACCEPT_UNUSUAL_FILE | KESTRAVON_ACCEPT_SHORT_FILE),
              KESTRAVON_OK);
    EXPECT_NE(test::readBytes(database), text);
    EXPECT_EQ(test::readBytes(database).size(), kProtectedHeadSize);
}

#ifndef _WIN32  // where a program may make symbolic links
TEST_F(RunEndTest, ASymbolicLinkInTheDatabasesPlaceIsNeverFollowed) {
    const std::string elsewhere = (folder / "elsewhere.mdb").string();
    test::writeBytes(elsewhere, plain);
    std::filesystem::remove(database);
    std::filesystem::create_symlink(elsewhere, database);
    EXPECT_EQ(inPlace(kestravon_protect_utf8, KESTRAVON_ACCEPT_UNUSUAL_FILE), KESTRAVON_ERROR_INPUT_MISSING);
    EXPECT_EQ(test::readBytes(elsewhere), plain);
    EXPECT_TRUE(std::filesystem::is_symlink(database));
}
#endif

}  // namespace
}  // namespace kestravon
