// The progress bar of the whole-file commands, and how they learn how far the cipher has come.
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <vector>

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
    EXPECT_EQ(screen,
              "\rШифрование [------------------------------]   0%"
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

}  // namespace
}  // namespace kestravon::cli
