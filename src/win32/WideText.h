#pragma once
// The form's 16-bit text as Win32's wide strings: both are UTF-16 on Windows, so the units pass as they are.
#include <windows.h>

#include <string>

namespace kestravon {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The whole text of a window or control.
std::u16string windowText(HWND window);

}  // namespace kestravon
