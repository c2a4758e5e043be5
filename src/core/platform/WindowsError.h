#pragma once
// A FileError holds an errno value on every platform, so that the hook, the tests and the Russian
// failure texts are the same everywhere. On Windows the file layer turns the Win32 error code into
// the errno value that means the same here, and nowhere else. Windows only.
#include <string>

#include "platform/FileError.h"

namespace kestravon {

// The errno value for a Win32 error code (GetLastError); EIO for a code without a closer one.
int errnoFromWindowsError(unsigned long windowsError);

// Throws the FileError for the calling thread's last Win32 error.
[[noreturn]] void failWithLastWindowsError(FileOperation operation, const std::string& path);

}  // namespace kestravon
