// Whole-file operations report how far they have come to a progress scope.
#include <gtest/gtest.h>

#include <vector>

#include "TestFiles.h"
#include "cipher/FileCiphering.h"
#include "cipher/clsRC4.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

// The block size is set through free functions, so it outlives a test. The fixture reads it while
// it is being built, before the test body changes it, and TearDown puts it back for the tests that
// follow.
class FileProgressTest : public ::testing::Test {
protected:
    void TearDown() override { setFileBlockSize(kDefault); }
    const std::size_t kDefault = fileBlockSize();
    test::TemporaryFolder folder;
};

TEST_F(FileProgressTest, EveryBlockReportsTheInputBytesDoneAndTheScopeEndsWithItsLife) {
    const auto input = folder / "in.bin";
    test::writeBytes(input, test::patternBytes(2500));
    setFileBlockSize(1000);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    clsRC4 cipher;
    for (const bool base64 : {false, true}) {
        reports.clear();
        const auto output = folder / (base64 ? "out.b64" : "out.bin");
        {
            const FileCipherProgressScope scope([&](std::uint64_t done, std::uint64_t total) {
                reports.emplace_back(done, total);
            });
            ASSERT_TRUE(cipher.EncryptFile_(fromUtf8(input.string()), fromUtf8(output.string()), false, u"key", base64));
        }
        // 2,500 bytes in blocks of 1,000 make two full blocks and one of 500, which still gets its
        // report. The counts are input bytes, so they are the same with Base64, whose output is
        // longer.
        EXPECT_EQ(reports, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1000, 2500}, {2000, 2500}, {2500, 2500}}));
    }

    reports.clear();
    // No scope is alive here, so the same object must work in silence.
    ASSERT_TRUE(cipher.DecryptFile_(fromUtf8((folder / "out.bin").string()), fromUtf8((folder / "back.bin").string()),
                                    false, u"key"));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace kestravon
