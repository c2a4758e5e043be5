// The progress bar of the whole-file commands, and how they learn how far the cipher has come.
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "OutputGrowthWatch.h"
#include "TestFiles.h"
#include "platform/ReplacementFile.h"

namespace kestravon::cli {
namespace {

TEST(ProgressBar, DrawsInPlaceOnlyWhenThePercentageChangesAndEndsItsLine) {
    std::string screen;
    {
        ProgressBar bar("Шифрование", 1000, [&](std::string_view text) { screen += text; });
        bar.update(1);    // still 0 %
        bar.update(500);  // 50 %
        bar.update(505);  // still 50 %
        bar.update(5000);
        bar.finish();
        bar.finish();
    }
    EXPECT_EQ(screen, "\rШифрование [------------------------------]   0%"
                      "\rШифрование [###############---------------]  50%"
                      "\rШифрование [##############################] 100%\n");
}

TEST(ProgressBar, ABarLeftUnfinishedStillEndsItsLine) {
    std::string screen;
    {
        ProgressBar bar("Расшифровка", 0, [&](std::string_view text) { screen += text; });
        bar.update(10);
    }
    EXPECT_EQ(screen, "\rРасшифровка [------------------------------]   0%\n");
}

TEST(OutputGrowthWatch, ReportsTheSizeOfTheOutputBeforeEachWriteButNotOfTheInput) {
    test::TemporaryFolder folder;
    const std::string input = (folder / "in.bin").string();
    test::writeBytes(input, test::patternBytes(10));
    std::vector<std::uint64_t> reported;
    {
        const OutputGrowthWatch watch(input, [&](std::uint64_t length) { reported.push_back(length); });
        File same = File::open(input, File::Access::ReadWrite);
        same.writeAt(0, test::patternBytes(4));
        ReplacementFile output((folder / "out.bin").string());
        const test::Bytes block = test::patternBytes(1000);
        for (int i = 0; i < 3; ++i) output.file().writeAt(static_cast<std::uint64_t>(i) * block.size(), block);
        output.commit();
    }
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{0, 1000, 2000}));

    // Once the watch is gone, writing reports nothing.
    ReplacementFile later((folder / "later.bin").string());
    later.file().writeAt(0, test::patternBytes(10));
    EXPECT_EQ(reported.size(), 3u);
}

}  // namespace
}  // namespace kestravon::cli
