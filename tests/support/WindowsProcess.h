#pragma once
// What the tests' Windows side shares for starting programs: the command line a child's C runtime
// splits back into the arguments given, and handles that close themselves. Windows only.
#include <windows.h>

#include <string>
#include <vector>

namespace kestravon::test {

// The program and its arguments (UTF-8) as one command line for CreateProcessW.
std::wstring commandLineOf(const std::string& program, const std::vector<std::string>& arguments);

class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() { reset(); }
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

// A pipe whose one end (`childEnd`) a child inherits; the other stays with the test.
struct InheritedPipe {
    Handle readEnd;
    Handle writeEnd;
};
enum class ChildEnd { Read, Write };
void openPipe(InheritedPipe& pipe, ChildEnd childEnd);

// Starts the program with CreateProcessW, the startup's handles inherited. Under Wine a start now and then
// fails for a moment while many tests start programs at once, so a failed start is tried again a few times
// before it throws std::runtime_error with the program and the system's error code.
PROCESS_INFORMATION startProcess(const std::string& program, std::wstring& commandLine, DWORD creationFlags,
                                 STARTUPINFOW& startup);

}  // namespace kestravon::test
