#pragma once
// Paths cross the Win32 API as UTF-16 text; inside the program and where they leave the core they
// are UTF-8. Windows only.
#include <string>
#include <string_view>

namespace kestravon {

std::wstring windowsPath(std::string_view utf8Path);
std::string utf8FromWindows(std::wstring_view text);

}  // namespace kestravon
