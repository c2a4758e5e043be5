// The window holds a key text from the moment one is typed, pasted or generated: the real program is not
// dumpable, and a crash of it leaves no core file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "CrashDumps.h"
#include "TestFiles.h"

namespace kestravon::test {
namespace {

TEST(WindowCrash, TheWindowIsNotDumpableAndACrashLeavesNoCoreFile) {
    const auto user = userForCrashes();
    if (!user) GTEST_SKIP() << "no second user could be created to run the window as";
    const ReachableProgram program(KESTRAVON_WINDOW);
    if (program.path().empty()) GTEST_SKIP() << program.whyNot();
    TemporaryFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    // The window's settings go to the user's configuration folder, here the scratch folder.
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    CrashingProgram window(*user, folder.path(), program.path().string(), {}, false);

    EXPECT_TRUE(window.becomesNotDumpable()) << "the window is dumpable";
    const int status = window.crash(SIGABRT);
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_FALSE(coreFileIn(folder.path()));
}

}  // namespace
}  // namespace kestravon::test
