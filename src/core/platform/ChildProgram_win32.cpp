#include "platform/ChildProgram.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cwctype>
#include <system_error>

#include "platform/WindowsError.h"
#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

// The number that POSIX systems give SIGHUP, which Windows lacks, for the console closing.
constexpr int kHangUpSignal = 1;

std::atomic<int> firstSignal{0};
// Set once the interruptions are no longer deferred: a console that closes may end the program then.
HANDLE noLongerDeferred = nullptr;

void note(int signalNumber) {
    int none = 0;
    firstSignal.compare_exchange_strong(none, signalNumber);
}

// Windows runs the handler on a thread of its own. Every program on the console gets Ctrl+C and the
// console's closing itself, so there is nothing to pass on.
BOOL WINAPI noteInterruption(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: note(SIGINT); return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            note(kHangUpSignal);
            // The system ends the program as soon as the handler returns.
            ::WaitForSingleObject(noLongerDeferred, INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

bool endsWith(const std::wstring& text, const wchar_t* end) {
    const std::wstring tail(end);
    if (text.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (std::towlower(text[text.size() - tail.size() + i]) != tail[i]) return false;
    }
    return true;
}

// One argument as the C runtime's parsing of a command line gives it back exactly: in quotes when it
// has blanks or quotes or is empty, a quote and the backslashes before one escaped.
std::wstring quotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(argument[i]);
    }
    return quoted + L"\"";
}

std::wstring commandLineOf(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line.push_back(L' ');
        line += quotedArgument(windowsPath(argument));
    }
    return line;
}

// A copy of a standard handle that the program inherits; the handle itself when it cannot be copied.
HANDLE inheritable(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                           DUPLICATE_SAME_ACCESS)) {
        return handle;
    }
    return copy;
}

struct InheritedStreams {
    InheritedStreams()
        : input(inheritable(STD_INPUT_HANDLE)),
          output(inheritable(STD_OUTPUT_HANDLE)),
          error(inheritable(STD_ERROR_HANDLE)) {}
    ~InheritedStreams() {
        for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
            const HANDLE copy = which == STD_INPUT_HANDLE ? input : which == STD_OUTPUT_HANDLE ? output : error;
            if (copy != ::GetStdHandle(which)) ::CloseHandle(copy);
        }
    }
    InheritedStreams(const InheritedStreams&) = delete;
    InheritedStreams& operator=(const InheritedStreams&) = delete;

    HANDLE input;
    HANDLE output;
    HANDLE error;
};

}  // namespace

std::string findProgram(const std::string& name) {
    const std::wstring wide = windowsPath(name);
    DWORD size = ::SearchPathW(nullptr, wide.c_str(), L".exe", 0, nullptr, nullptr);
    if (size == 0) throw ProgramStartError(name, ENOENT);
    std::wstring found(size, L'\0');
    size = ::SearchPathW(nullptr, wide.c_str(), L".exe", size, found.data(), nullptr);
    if (size == 0 || size >= found.size()) throw ProgramStartError(name, ENOENT);
    found.resize(size);
    const DWORD attributes = ::GetFileAttributesW(found.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw ProgramStartError(name, ENOENT);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw ProgramStartError(name, EISDIR);
    if (endsWith(found, L".bat") || endsWith(found, L".cmd")) throw ProgramStartError(name, EINVAL);
    return utf8FromWindows(found);
}

DeferredInterruptions::DeferredInterruptions() {
    firstSignal = 0;
    if (noLongerDeferred == nullptr) noLongerDeferred = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Without them an interruption would end this program with the database plain.
    if (noLongerDeferred == nullptr || !::ResetEvent(noLongerDeferred) ||
        !::SetConsoleCtrlHandler(noteInterruption, TRUE)) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "console control handler");
    }
}

DeferredInterruptions::~DeferredInterruptions() {
    ::SetConsoleCtrlHandler(noteInterruption, FALSE);
    ::SetEvent(noLongerDeferred);
}

std::optional<int> DeferredInterruptions::first() const {
    const int signalNumber = firstSignal;
    if (signalNumber == 0) return std::nullopt;
    return signalNumber;
}

ProgramEnd runProgram(const std::string& programFile, const std::vector<std::string>& arguments,
                      DeferredInterruptions&) {
    std::wstring commandLine = commandLineOf(arguments);
    const InheritedStreams streams;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams.input;
    startup.hStdOutput = streams.output;
    startup.hStdError = streams.error;
    PROCESS_INFORMATION started{};
    // Handles are inherited only where made inheritable: the standard ones and those shared on purpose.
    if (!::CreateProcessW(windowsPath(programFile).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &started)) {
        const DWORD error = ::GetLastError();
        const int errorCode = error == ERROR_BAD_EXE_FORMAT ? ENOEXEC : errnoFromWindowsError(error);
        throw ProgramStartError(programFile, errorCode);
    }
    ::CloseHandle(started.hThread);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(started.hProcess, &exitCode);
    ::CloseHandle(started.hProcess);
    return {.exitCode = static_cast<int>(exitCode)};
}

}  // namespace kestravon
