/*
 * Runs a program beside the test through startProcess and owns its process handle until release()
 * closes it. Windows has no signal status to show that a process was killed, so kill() ends it
 * with an exit code of its own, which ended() turns into -1. wait() blocks on the handle and then
 * lets ended() record the result, so the exit code is read in one place.
 */
#include "StartedProcess.h"

#include <windows.h>

#include <stdexcept>
#include <utility>

#include "WindowsProcess.h"
#include "platform/WindowsPath.h"

namespace kestravon::test {
namespace {

// As ChildProcess_win32.cpp tells a kill from an exit.
constexpr UINT kKilledExitCode = 0xDEAD;

}  // namespace

StartedProcess::StartedProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& outputFile) {
    std::wstring commandLine = commandLineOf(program, arguments);
    // Closes the test's copy of the file handle when the constructor ends, also by an exception;
    // the child goes on with the one it inherited.
    Handle output;
    if (!outputFile.empty()) {
        // A handle is passed on to a child only if it was made inheritable.
        SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
        const HANDLE file =
            ::CreateFileW(windowsPath(outputFile).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inheritable, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, and Handle regards only
        // null as empty, so the check comes before the handle is stored.
        if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + outputFile);
        *output.out() = file;
    }
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    // Without an output file the Handle is null and the test's own streams are used.
    startup.hStdOutput = output.get() ? output.get() : ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = output.get() ? output.get() : ::GetStdHandle(STD_ERROR_HANDLE);
    const PROCESS_INFORMATION started = startProcess(program, commandLine, 0, startup);
    ::CloseHandle(started.hThread);
    process_ = started.hProcess;
}

StartedProcess::~StartedProcess() { release(); }

StartedProcess::StartedProcess(StartedProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), ended_(other.ended_), exitStatus_(other.exitStatus_) {}

StartedProcess& StartedProcess::operator=(StartedProcess&& other) noexcept {
    if (this != &other) {
        // Ends the old process and closes its handle before both are replaced.
        release();
        process_ = std::exchange(other.process_, nullptr);
        ended_ = other.ended_;
        exitStatus_ = other.exitStatus_;
    }
    return *this;
}

bool StartedProcess::ended() {
    if (ended_) return true;
    // A timeout of 0 only asks. The exit code is fetched after this has succeeded, because for a
    // running process Windows reports STILL_ACTIVE instead.
    if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return false;
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process_, &exitCode);
    ended_ = true;
    exitStatus_ = exitCode == kKilledExitCode ? -1 : static_cast<int>(exitCode);
    return true;
}

int StartedProcess::wait() {
    if (!ended_) {
        ::WaitForSingleObject(process_, INFINITE);
        ended();
    }
    return exitStatus_;
}

void StartedProcess::kill() {
    // TerminateProcess only begins the ending and may return earlier than the process is gone,
    // hence the wait that follows.
    if (!ended()) ::TerminateProcess(process_, kKilledExitCode);
    wait();
}

void StartedProcess::release() noexcept {
    if (process_ == nullptr) return;
    kill();
    ::CloseHandle(process_);
    process_ = nullptr;
}

}  // namespace kestravon::test
