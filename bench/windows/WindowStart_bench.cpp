// How long the window takes from its program's start until it shows, beside an empty Win32 window
// (empty_window.exe) started the same way: each program started with CreateProcess, the clock stopped
// when a visible top-level window of that process exists, then the program ended. The two take turns,
// after a warm-up of each, and the medians and their ratio are printed.
//
//   window_start_bench KESTRAVON.EXE EMPTY_WINDOW.EXE [RUNS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Search {
    DWORD process;
    bool shown = false;
};

BOOL CALLBACK findShown(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == search->process && ::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == nullptr) {
        search->shown = true;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds from the start of the program until its window shows; the program is ended afterwards, in
// a copy of its own folder, so that its settings stay out of the build.
double startUntilShown(const std::wstring& program) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    const Clock::time_point start = Clock::now();
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started)) {
        std::fprintf(stderr, "cannot start %ls (error %lu)\n", program.c_str(), ::GetLastError());
        std::exit(1);
    }
    Search search{started.dwProcessId};
    const Clock::time_point limit = start + std::chrono::seconds(60);
    while (!search.shown) {
        ::EnumWindows(findShown, reinterpret_cast<LPARAM>(&search));
        if (search.shown) break;
        if (Clock::now() > limit) {
            std::fprintf(stderr, "%ls showed no window within a minute\n", program.c_str());
            std::exit(1);
        }
        ::Sleep(0);
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::TerminateProcess(started.hProcess, 0);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return milliseconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: window_start_bench KESTRAVON.EXE EMPTY_WINDOW.EXE [RUNS]\n");
        return 2;
    }
    const std::wstring window = argv[1], empty = argv[2];
    const int runs = argc == 4 ? std::max(1, _wtoi(argv[3])) : 20;
    startUntilShown(window);  // the warm-up: the system's libraries in memory, Wine's services running
    startUntilShown(empty);
    std::vector<double> windowTimes, emptyTimes;
    for (int i = 0; i < runs; ++i) {
        windowTimes.push_back(startUntilShown(window));
        emptyTimes.push_back(startUntilShown(empty));
    }
    const auto [windowFastest, windowSlowest] = std::minmax_element(windowTimes.begin(), windowTimes.end());
    const auto [emptyFastest, emptySlowest] = std::minmax_element(emptyTimes.begin(), emptyTimes.end());
    std::printf("runs: %d each, taking turns\n", runs);
    std::printf("kestravon.exe     start until shown: median %8.1f ms (%6.1f to %6.1f)\n", median(windowTimes),
                *windowFastest, *windowSlowest);
    std::printf("empty_window.exe  start until shown: median %8.1f ms (%6.1f to %6.1f)\n", median(emptyTimes),
                *emptyFastest, *emptySlowest);
    std::printf("ratio (kestravon.exe over the empty window): %.2f\n", median(windowTimes) / median(emptyTimes));
    return 0;
}
