#include <windows.h>
#include <shellapi.h>

#include "ProgramArguments.h"
#include "platform/WindowsPath.h"

namespace kestravon::cli {
namespace {

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Windows lets a name hold half of a surrogate pair, which no UTF-8 text can. The usual conversion
// would give U+FFFD instead and so name another file; here the half keeps its three-byte form, which
// is not UTF-8 either, so the tool refuses the argument as it refuses any name that is not UTF-8.
std::string utf8Argument(std::wstring_view argument) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const wchar_t unit = argument[i];
        if (isHighSurrogate(unit) && i + 1 < argument.size() && isLowSurrogate(argument[i + 1])) {
            ++i;
            continue;
        }
        if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) continue;
        result += utf8FromWindows(argument.substr(start, i - start));
        result += static_cast<char>(0xE0 | (unit >> 12));
        result += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        result += static_cast<char>(0x80 | (unit & 0x3F));
        start = i + 1;
    }
    return result + utf8FromWindows(argument.substr(start));
}

}  // namespace

// main()'s arguments are in the system's ANSI code page, which cannot name every file (Cyrillic on a
// Western Windows): the command line as UTF-16, split as the C runtime splits it, can.
std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv + 1, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8Argument(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace kestravon::cli
