#include "platform/StreamKind.h"

#include <windows.h>

namespace kestravon {

std::optional<StreamKind> streamKindOf(SystemHandle handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK: return StreamKind::OrdinaryFile;
        case FILE_TYPE_PIPE: return StreamKind::Pipe;
        case FILE_TYPE_CHAR: {
            // A console answers for its mode; NUL or a serial port has none.
            DWORD mode = 0;
            return ::GetConsoleMode(handle, &mode) ? StreamKind::Terminal : StreamKind::Device;
        }
        default: return std::nullopt;
    }
}

}  // namespace kestravon
