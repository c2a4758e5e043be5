// Makes a running program crash as a fault of its own would, for the window's test that a crash ends it at
// once: a thread started in the program at address 0, which faults on its first instruction. Then waits
// for the program to end and prints its exit status.
//
//   window_crasher CAPTION     the program whose visible window has the caption
//
// Exits with 1 when no such window shows, 3 when the program has not ended within a minute.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    std::wstring caption;
    HWND found = nullptr;
};

BOOL CALLBACK findVisible(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    if (::IsWindowVisible(window) && search->caption == text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_crasher CAPTION\n");
        return 2;
    }
    Search search{argv[1]};
    ::EnumWindows(findVisible, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(search.found, &processId);
    const HANDLE process = ::OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                             PROCESS_VM_READ | PROCESS_VM_WRITE | SYNCHRONIZE,
                                         FALSE, processId);
    if (!process) {
        std::fprintf(stderr, "the program cannot be opened (error %lu)\n", ::GetLastError());
        return 1;
    }
    const HANDLE thread = ::CreateRemoteThread(process, nullptr, 0, nullptr, nullptr, 0, nullptr);
    if (!thread) {
        std::fprintf(stderr, "no thread can be started in the program (error %lu)\n", ::GetLastError());
        return 1;
    }
    ::CloseHandle(thread);
    if (::WaitForSingleObject(process, 60000) != WAIT_OBJECT_0) return 3;
    DWORD status = 0;
    ::GetExitCodeProcess(process, &status);
    std::printf("%08lx\n", status);
    return 0;
}
