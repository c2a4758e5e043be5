#include <windows.h>

#include "ChildProcess.h"
#include "WindowsProcess.h"

namespace kestravon::test {
namespace {

// The exit code that stands for a kill: TerminateProcess ends a process as SIGKILL does, but Windows
// tells the parent only the code it was given.
constexpr UINT kKilledExitCode = 0xDEAD;

}  // namespace

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring commandLine = commandLineOf(program, arguments);
    InheritedPipe output;
    openPipe(output, ChildEnd::Write);
    Handle& readEnd = output.readEnd;
    Handle& writeEnd = output.writeEnd;
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    const PROCESS_INFORMATION started = startProcess(program, commandLine, 0, startup);
    Handle process(started.hProcess), thread(started.hThread);
    writeEnd.reset();  // the child holds the only write end now, so reading ends when it does

    ChildOutcome outcome;
    char buffer[256];
    for (DWORD count = 0; ::ReadFile(readEnd.get(), buffer, sizeof buffer, &count, nullptr) && count > 0;) {
        outcome.output.append(buffer, count);
    }
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.get(), &exitCode);
    outcome.killed = exitCode == kKilledExitCode;
    if (!outcome.killed) outcome.exitCode = static_cast<int>(exitCode);
    return outcome;
}

void killThisProcess() {
    ::TerminateProcess(::GetCurrentProcess(), kKilledExitCode);
    ::ExitProcess(kKilledExitCode);  // not reached
}

}  // namespace kestravon::test
