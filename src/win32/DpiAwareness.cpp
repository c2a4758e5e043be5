#include "DpiAwareness.h"

namespace kestravon {
namespace {

// Looked up at run time: older systems (and Wine) lack some of them, and a missing import would keep
// the program from starting at all.
template <typename Function>
Function user32Function(const char* name) {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

void becomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (const auto setContext = user32Function<SetContext>("SetProcessDpiAwarenessContext")) {
        if (setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
        if (setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) return;
        if (::GetLastError() == ERROR_ACCESS_DENIED) return;  // the manifest has set it
    }
    ::SetProcessDPIAware();
}

UINT dpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    if (const auto forWindow = user32Function<DpiForWindow>("GetDpiForWindow")) {
        if (const UINT dpi = forWindow(window)) return dpi;
    }
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace kestravon
