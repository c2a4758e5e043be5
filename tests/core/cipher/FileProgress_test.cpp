// The whole-file core reports how far it has come to the progress callback of each job.
#include <gtest/gtest.h>

#include <vector>

#include "TestFiles.h"
#include "cipher/FileCiphering.h"
#include "cipher/clsRC4.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

TEST(FileProgress, EveryBlockReportsTheInputBytesDoneAndOnlyToItsOwnJob) {
    test::TemporaryFolder folder;
    const auto input = folder / "in.bin";
    test::writeBytes(input, test::patternBytes(2500));
    // Blocks of 1000 split the 2500 bytes into two full blocks and a rest of 500, so the callback
    // has to run three times, with 1000, 2000 and 2500 bytes done.
    const FileBlockSizeScope blocks(1000);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    for (const bool base64 : {false, true}) {
        reports.clear();
        const auto output = folder / (base64 ? "out.b64" : "out.bin");
        cipherFile({.inFile = input.string(), .outFile = output.string(), .base64 = base64}, RC4Keystream("key", 3),
                   [&](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); });
        // The Base64 pass expects the same pairs although its output is longer, because progress
        // counts input bytes and not bytes written.
        EXPECT_EQ(reports,
                  (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1000, 2500}, {2000, 2500}, {2500, 2500}}));
    }

    // The next job gets no callback, so a report arriving in the emptied list would come from a
    // callback that outlived its own job.
    reports.clear();
    clsRC4 cipher;
    ASSERT_TRUE(cipher.DecryptFile_(fromUtf8((folder / "out.bin").string()), fromUtf8((folder / "back.bin").string()),
                                    false, u"key"));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(test::readBytes(folder / "back.bin"), test::patternBytes(2500));
}

}  // namespace
}  // namespace kestravon
