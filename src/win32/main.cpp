// kestravon.exe: the window on Windows.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include "DpiAwareness.h"
#include "Win32MainWindow.h"
#include "platform/CoreDumps.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // The key box may receive a key at any moment (typed, pasted, generated), and freed memory may still
    // hold it after the box is cleared.
    kestravon::keepCrashDumpsFree();
    kestravon::becomeDpiAware();
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    kestravon::Win32MainWindow window(instance);
    return window.run(showCommand);
}
