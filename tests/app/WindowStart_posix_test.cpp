// The real window program started where there is no display: it says so plainly, in the locale's
// language, instead of Qt's advice to reinstall it.
#include <gtest/gtest.h>

#include <string>

#include "ProcessRun.h"

namespace kestravon::test {
namespace {

ProcessResult startWithoutDisplay(const std::string& locale) {
    return runProcess("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                       "LC_ALL=" + locale, KESTRAVON_WINDOW});
}

TEST(WindowStart, WithoutADisplayItSaysThatADisplayIsNeeded) {
    const ProcessResult english = startWithoutDisplay("C");
    EXPECT_EQ(english.exitCode, 1);
    EXPECT_NE(english.errors.find("The Kestravon window needs a graphical display"), std::string::npos)
        << english.errors;
    EXPECT_EQ(english.errors.find("Reinstalling"), std::string::npos) << english.errors;

    const ProcessResult russian = startWithoutDisplay("ru_RU.UTF-8");
    EXPECT_EQ(russian.exitCode, 1);
    EXPECT_NE(russian.errors.find("Окну Kestravon нужен графический дисплей"), std::string::npos) << russian.errors;
}

}  // namespace
}  // namespace kestravon::test
