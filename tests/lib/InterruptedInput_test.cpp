// The plain copy of a file whose protect was interrupted: refused while the journal says the head may be
// half written, made byte for byte once the command is settled.
#include <gtest/gtest.h>

#include "HeadCommandRun.h"
#include "TestFiles.h"
#include "kestravon.h"
#include "protect/HeadRecovery.h"

namespace kestravon {
namespace {

using test::Bytes;

TEST(InterruptedInput, IsRefusedUntilTheCommandIsSettled) {
    test::TemporaryFolder folder;
    const std::string input = (folder / "db.mdb").string();
    const std::string output = (folder / "plain.mdb").string();
    const Bytes plain = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    const std::string keyText = [] {
        const std::u16string& text = test::faultTestKey();
        return std::string(text.begin(), text.end());  // hexadecimal digits only
    }();
    const auto copy = [&] {
        return kestravon_decipher_file_utf8(input.c_str(), output.c_str(), KESTRAVON_OVERWRITE, keyText.data(),
                                            keyText.size(), nullptr, nullptr);
    };

    test::interruptProtectOf(input, plain, 30720);
    const Bytes torn = test::readBytes(input);
    EXPECT_EQ(copy(), KESTRAVON_ERROR_INPUT_INTERRUPTED);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(test::readBytes(input), torn);

    ASSERT_TRUE(recoverDatabase(input));
    ASSERT_TRUE(test::runAnsweringYes(input, HeadDirection::Protect).result);
    EXPECT_EQ(copy(), KESTRAVON_OK);
    EXPECT_EQ(test::readBytes(output), plain);
}

}  // namespace
}  // namespace kestravon
