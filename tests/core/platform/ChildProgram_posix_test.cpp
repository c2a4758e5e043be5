// Starting a program and waiting for it: found as a shell finds it, its end told as a shell tells it, the
// interruptions of this program held back and passed on, and a held file shared with it held for as long
// as the program (or what it leaves running) has it open.
#include "platform/ChildProgram.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "TestFiles.h"
#include "platform/File.h"

namespace kestravon {
namespace {

using namespace std::chrono_literals;

ProgramEnd runShell(const std::string& script) {
    DeferredInterruptions interruptions;
    return runProgram(findProgram("sh"), {"sh", "-c", script}, interruptions);
}

int startFailureOf(const std::string& name) {
    try {
        findProgram(name);
    } catch (const ProgramStartError& failure) {
        return failure.errorCode();
    }
    return 0;
}

// Restores a signal's action when the test is done with it.
class SignalAction {
public:
    SignalAction(int signalNumber, void (*handler)(int)) : signal_(signalNumber) {
        struct sigaction action {};
        action.sa_handler = handler;
        ::sigaction(signal_, &action, &previous_);
    }
    ~SignalAction() { ::sigaction(signal_, &previous_, nullptr); }

private:
    int signal_;
    struct sigaction previous_ {};
};

TEST(ChildProgram, IsFoundAsAShellFindsIt) {
    test::TemporaryFolder folder;
    const std::string shell = findProgram("sh");
    EXPECT_EQ(shell.substr(shell.size() - 3), "/sh");
    EXPECT_EQ(startFailureOf("kestravon-no-such-program"), ENOENT);
    EXPECT_EQ(startFailureOf((folder / "missing").string()), ENOENT);
    EXPECT_EQ(startFailureOf(folder.path().string()), EISDIR);
    const std::string text = (folder / "notes").string();
    test::writeBytes(text, {'x'});
    EXPECT_EQ(startFailureOf(text), EACCES);
}

TEST(ChildProgram, EndsAsAShellTellsIt) {
    EXPECT_EQ(runShell("exit 3").exitCode, 3);
    const ProgramEnd killed = runShell("kill -TERM $$");
    EXPECT_EQ(killed.signal, SIGTERM);
    // A SIGCHLD that this program was started ignoring leaves the program's end to be waited for.
    const SignalAction ignored(SIGCHLD, SIG_IGN);
    EXPECT_EQ(runShell("exit 5").exitCode, 5);
}

TEST(ChildProgram, InterruptionsAreHeldBackAndPassedOn) {
    {
        DeferredInterruptions interruptions;
        ::raise(SIGTERM);
        EXPECT_EQ(interruptions.first(), SIGTERM) << "the interruption ended nothing and was noted";
        ::raise(SIGINT);
        EXPECT_EQ(interruptions.first(), SIGTERM);
        // One noted before the program starts reaches it as it starts.
        const ProgramEnd end = runProgram("/bin/sleep", {"sleep", "30"}, interruptions);
        EXPECT_EQ(end.signal, SIGTERM);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL) << "the signal's own action came back";
}

TEST(ChildProgram, ASignalIgnoredFromTheStartStaysIgnoredInTheProgram) {
    const SignalAction ignored(SIGHUP, SIG_IGN);
    EXPECT_EQ(runShell("kill -HUP $$; exit 4").exitCode, 4);
}

TEST(ChildProgram, AFileSharedWithTheProgramStaysHeldWhileWhatItStartedRuns) {
    test::TemporaryFolder folder;
    const std::string shared = (folder / "shared").string();
    const std::string kept = (folder / "kept").string();
    File sharedFile = File::createNewHeld(shared, 0600);
    File keptFile = File::createNewHeld(kept, 0600);
    sharedFile.shareWithStartedPrograms();
    // The shell ends at once; what it leaves running has the files it was given.
    ASSERT_EQ(runShell("sleep 2 </dev/null >/dev/null 2>&1 & exit 0").exitCode, 0);
    sharedFile.close();
    keptFile.close();
    EXPECT_FALSE(isFileHeld(kept)) << "a file not shared went to the program";
    EXPECT_TRUE(isFileHeld(shared));
    for (auto waited = 0ms; isFileHeld(shared); waited += 10ms) {
        ASSERT_LT(waited, 60s);
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace
}  // namespace kestravon
