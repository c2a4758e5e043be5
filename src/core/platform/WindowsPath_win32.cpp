#include "platform/WindowsPath.h"

#include "platform/Utf8.h"

namespace kestravon {

// wchar_t is a UTF-16 unit on Windows, so the program's own UTF-8 conversion serves unchanged.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring windowsPath(std::string_view utf8Path) {
    const std::u16string text = fromUtf8(utf8Path);
    return std::wstring(text.begin(), text.end());
}

std::string utf8FromWindows(std::wstring_view text) { return toUtf8(std::u16string(text.begin(), text.end())); }

}  // namespace kestravon
