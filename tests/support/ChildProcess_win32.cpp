#include <windows.h>

#include <stdexcept>

#include "ChildProcess.h"
#include "platform/WindowsPath.h"

namespace kestravon::test {
namespace {

// The exit code that stands for a kill: TerminateProcess ends a process as SIGKILL does, but Windows
// tells the parent only the code it was given.
constexpr UINT kKilledExitCode = 0xDEAD;

// One argument as the C runtime of the child splits its command line: in quotes, with the backslashes
// before a quote (and before the closing one) doubled.
std::wstring quoted(const std::wstring& argument) {
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t unit : argument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(unit == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result.push_back(unit);
    }
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() {
        if (handle_) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }
    void reset() {
        if (handle_) ::CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_;
};

}  // namespace

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring commandLine = quoted(windowsPath(program));
    for (const std::string& argument : arguments) commandLine += L" " + quoted(windowsPath(argument));

    SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
    Handle readEnd, writeEnd;
    if (!::CreatePipe(readEnd.out(), writeEnd.out(), &inheritable, 0) ||
        !::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0)) {
        throw std::runtime_error("no pipe");
    }
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &started)) {
        throw std::runtime_error("cannot start " + program);
    }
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
