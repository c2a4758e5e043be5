// Starting a program on Windows: found where Windows looks for it, a batch file refused, its exit code
// given back, and Ctrl+C held back while it runs.
#include "platform/ChildProgram.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "TestFiles.h"

namespace kestravon {
namespace {

using namespace std::chrono_literals;

int startFailureOf(const std::string& name) {
    try {
        findProgram(name);
    } catch (const ProgramStartError& failure) {
        return failure.errorCode();
    }
    return 0;
}

TEST(ChildProgram, IsFoundWhereWindowsLooksAndABatchFileIsRefused) {
    test::TemporaryFolder folder;
    std::string shell = findProgram("cmd");
    std::transform(shell.begin(), shell.end(), shell.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(shell.ends_with("\\cmd.exe")) << shell;
    EXPECT_EQ(startFailureOf("kestravon-no-such-program"), ENOENT);
    test::writeBytes(folder / "script.bat", {'@'});
    EXPECT_EQ(startFailureOf(test::utf8Path(folder / "script.bat")), EINVAL);
    EXPECT_EQ(startFailureOf(test::utf8Path(folder / "SCRIPT.CMD")), ENOENT);
    test::writeBytes(folder / "other.CMD", {'@'});
    EXPECT_EQ(startFailureOf(test::utf8Path(folder / "other.CMD")), EINVAL);
}

TEST(ChildProgram, GivesTheProgramsExitCode) {
    DeferredInterruptions interruptions;
    EXPECT_EQ(runProgram(findProgram("cmd"), {"cmd", "/c", "exit 3"}, interruptions).exitCode, 3);
}

TEST(ChildProgram, CtrlCIsNotedAndEndsNothing) {
    if (::GetConsoleWindow() == nullptr && !::AllocConsole()) GTEST_SKIP() << "no console to type Ctrl+C on";
    ::SetConsoleCtrlHandler(nullptr, FALSE);  // let the console give Ctrl+C at all
    DeferredInterruptions interruptions;
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) GTEST_SKIP() << "the console gives no Ctrl+C here";
    // Windows runs the handler on a thread of its own.
    for (auto waited = 0ms; !interruptions.first() && waited < 10s; waited += 10ms) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(interruptions.first(), SIGINT);
}

}  // namespace
}  // namespace kestravon
