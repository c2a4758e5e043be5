#include <windows.h>
#include <shellapi.h>

#include "ProgramArguments.h"
#include "platform/WindowsPath.h"

namespace kestravon::cli {

// main()'s arguments are in the system's ANSI code page, which cannot name every file (Cyrillic on a
// Western Windows): the command line as UTF-16, split as the C runtime splits it, can.
std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv + 1, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8FromWindows(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace kestravon::cli
