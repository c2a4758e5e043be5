#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "Console.h"
#include "ConsoleInput.h"
#include "platform/WindowsError.h"
#include "platform/WindowsPath.h"

namespace kestravon::cli {
namespace {

// A console is a terminal: GetConsoleMode answers only for one (a pipe, a file or NUL have no mode).
bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// 0 when every byte was written, else the system's error code as an errno value.
int writeBytes(HANDLE handle, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
        if (!::WriteFile(handle, text.data(), chunk, &written, nullptr)) return errnoFromWindowsError(::GetLastError());
        if (written == 0) return EIO;
        text.remove_prefix(written);
    }
    return 0;
}

// The console shows UTF-16; our texts are UTF-8, which the console's code page would garble.
int writeToConsole(HANDLE handle, std::string_view text) {
    std::wstring wide = windowsPath(text);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
        if (!::WriteConsoleW(handle, rest.data(), chunk, &written, nullptr))
            return errnoFromWindowsError(::GetLastError());
        if (written == 0) return EIO;
        rest.remove_prefix(written);
    }
    return 0;
}

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

int printTo(HANDLE handle, std::string_view text) {
    if (!usable(handle)) return EBADF;  // started without it
    return isConsole(handle) ? writeToConsole(handle, text) : writeBytes(handle, text);
}

int print(DWORD stream, std::string_view text) { return printTo(::GetStdHandle(stream), text); }

bool resultWritten = false;  // printOutput wrote to standard output
bool reportWritten = false;  // printReport did

// The console on which questions are asked and keys typed: where its answers are read, and where its
// prompts show.
struct Terminal {
    HANDLE input = nullptr;
    HANDLE prompt = nullptr;
};

HANDLE openConsole(const wchar_t* name) {
    const HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

const Terminal& answeringTerminal() {
    static const Terminal terminal = [] {
        const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        if (isConsole(input)) return Terminal{input, ::GetStdHandle(STD_ERROR_HANDLE)};
        // The console the program runs in, whatever its standard handles lead to; none for a program
        // started without one (DETACHED_PROCESS, a service).
        const HANDLE console = openConsole(L"CONIN$");
        if (!isConsole(console)) return Terminal{};
        return Terminal{console, openConsole(L"CONOUT$")};
    }();
    return terminal;
}

// What is typed on the console, handed out byte by byte: a typed line comes as UTF-16 and becomes UTF-8
// like every other text.
class ConsoleReader {
public:
    std::optional<char> nextByte() {
        if (next_ == pending_.size() && !fill()) return std::nullopt;
        return pending_[next_++];
    }

private:
    bool fill() {
        pending_.clear();
        next_ = 0;
        const HANDLE handle = answeringTerminal().input;
        wchar_t buffer[4096];
        DWORD count = 0;
        if (!::ReadConsoleW(handle, buffer, static_cast<DWORD>(std::size(buffer)), &count, nullptr) || count == 0) {
            return false;
        }
        std::wstring text = highSurrogate_ + std::wstring(buffer, count);
        highSurrogate_.clear();
        // Half of a character whose other half comes with the next piece.
        if (text.back() >= 0xD800 && text.back() <= 0xDBFF) {
            highSurrogate_ = text.back();
            text.pop_back();
        }
        // Ctrl+Z at the start of a line is the console's end of input.
        if (!text.empty() && text.front() == L'\x1A') return false;
        pending_ = utf8FromWindows(text);
        return !pending_.empty() || fill();
    }

    std::string pending_;
    std::size_t next_ = 0;
    std::wstring highSurrogate_;
};

ConsoleReader& typed() {
    static ConsoleReader reader;
    return reader;
}

// The console's input mode while echo is off, for the Ctrl+C handler that puts it back.
DWORD savedMode = 0;

BOOL WINAPI restoreConsoleMode(DWORD /*event*/) {
    ::SetConsoleMode(answeringTerminal().input, savedMode);
    return FALSE;  // and let the next handler, in the end the system's, stop the tool
}

class HiddenInput {
public:
    HiddenInput() {
        const HANDLE handle = answeringTerminal().input;
        if (!::GetConsoleMode(handle, &savedMode)) {
            failure_ = errnoFromWindowsError(::GetLastError());
            return;
        }
        ::SetConsoleCtrlHandler(restoreConsoleMode, TRUE);
        active_ = ::SetConsoleMode(handle, savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
        if (!active_) {
            failure_ = errnoFromWindowsError(::GetLastError());
            ::SetConsoleCtrlHandler(restoreConsoleMode, FALSE);
        }
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;
    ~HiddenInput() {
        if (!active_) return;
        ::SetConsoleMode(answeringTerminal().input, savedMode);
        ::SetConsoleCtrlHandler(restoreConsoleMode, FALSE);
        // The line break the user typed was not shown either.
        writePrompt("\n");
    }

    // 0 once the console shows nothing typed, else why it still would.
    int failure() const { return failure_; }

private:
    bool active_ = false;
    int failure_ = 0;
};

}  // namespace

// A Windows program started without a standard stream has no handle for it that a file could take.
void claimStandardStreams() {}

void printOutput(std::string_view text) {
    resultWritten = true;
    if (const int failure = print(STD_OUTPUT_HANDLE, text); failure != 0) throw StandardOutputError(failure);
}

int writeReport(std::string_view text) {
    reportWritten = true;
    return print(STD_OUTPUT_HANDLE, text);
}

void finishOutput() {
    const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!usable(handle) || (!resultWritten && !reportWritten) || ::GetFileType(handle) != FILE_TYPE_DISK) return;
    if (!::FlushFileBuffers(handle) && resultWritten)
        throw StandardOutputError(errnoFromWindowsError(::GetLastError()));
}

// Messages have no one else to be told to when standard error fails.
void printError(std::string_view text) { print(STD_ERROR_HANDLE, text); }

bool inputIsTerminal() { return isConsole(::GetStdHandle(STD_INPUT_HANDLE)); }

bool outputIsTerminal() { return isConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

bool errorIsTerminal() { return isConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

bool startedWithoutOutput() { return !usable(::GetStdHandle(STD_OUTPUT_HANDLE)); }

bool haveTerminal() { return answeringTerminal().input != nullptr; }

void writePrompt(std::string_view text) { printTo(answeringTerminal().prompt, text); }

std::optional<char> readTerminalByte() { return typed().nextByte(); }

std::optional<std::string> readHiddenLine(std::string_view prompt) {
    if (!haveTerminal()) return std::nullopt;
    // A key is never asked for where the console would show it.
    const HiddenInput hidden;
    if (hidden.failure() != 0) throw std::system_error(hidden.failure(), std::generic_category(), "console echo");
    writePrompt(prompt);
    return readLineKeepingBreak(readTerminalByte);
}

// A Windows program has one console, whichever name leads there.
std::optional<std::string> readHiddenLineOn(const std::string& /*terminalPath*/, std::string_view prompt) {
    return readHiddenLine(prompt);
}

}  // namespace kestravon::cli
