#include "platform/ExecutableFolder.h"

#include <windows.h>

namespace kestravon {
namespace {

// The longest path that Windows gives at all.
constexpr std::size_t kLongestPath = 32768;

std::wstring executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() <= kLongestPath) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);  // cut short: try a larger buffer
    }
    return {};
}

}  // namespace

std::u16string executableFolder() {
    const std::wstring path = executablePath();
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return u".";
    // A drive's root keeps its backslash: "C:" alone would mean the current folder of drive C.
    const bool driveRoot = separator == 2 && path[1] == L':';
    const std::wstring folder = path.substr(0, driveRoot ? separator + 1 : separator);
    return std::u16string(folder.begin(), folder.end());
}

}  // namespace kestravon
