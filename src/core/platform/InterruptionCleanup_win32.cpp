#include "platform/InterruptionCleanup.h"

#include <windows.h>

#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

// Windows runs the handler on a thread of its own while the program goes on, so the file may still be
// open: it goes once the last handle to it closes, as the program ends.
BOOL WINAPI removeTemporaryFiles(DWORD /*event*/) {
    for (int slot = 0; slot < kTemporaryFileSlots; ++slot) {
        if (const char* path = registeredTemporaryFile(slot)) ::DeleteFileW(windowsPath(path).c_str());
    }
    return FALSE;  // and let the next handler, in the end the system's, stop the program
}

}  // namespace

void removeTemporaryFilesWhenInterrupted() { ::SetConsoleCtrlHandler(removeTemporaryFiles, TRUE); }

}  // namespace kestravon
