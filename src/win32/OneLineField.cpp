#include "OneLineField.h"

#include <commctrl.h>

#include <optional>
#include <string>

#include "LineBreaks.h"
#include "WideText.h"

namespace kestravon {
namespace {

constexpr UINT_PTR kOneLineSubclass = 1;

// The clipboard's text, none when it holds no text or another program keeps it open.
std::optional<std::u16string> clipboardText(HWND owner) {
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(owner)) return std::nullopt;
    std::optional<std::u16string> text;
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(::GlobalLock(data))) {
            text = std::u16string(units);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// In place of the selection, as the system's paste puts it, and undone as that is.
void pasteOnOneLine(HWND field) {
    const std::optional<std::u16string> text = clipboardText(field);
    if (!text) return;
    const std::u16string oneLine = withoutLineBreaks(*text);
    ::SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide(oneLine)));
}

bool pressed(int key) { return ::GetKeyState(key) < 0; }

// noexcept: no exception may cross the system's frames; one that reaches here ends the program as a crash does.
LRESULT CALLBACK fieldProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) noexcept {
    switch (message) {
        case WM_PASTE: pasteOnOneLine(field); return 0;  // Ctrl+V and the field's menu
        case WM_KEYDOWN:
            // Shift+Insert pastes too, and the system's field may do it without a WM_PASTE.
            if (wParam == VK_INSERT && pressed(VK_SHIFT)) {
                pasteOnOneLine(field);
                return 0;
            }
            break;
        case WM_CHAR:
            if (isLineBreak(static_cast<char16_t>(wParam))) return 0;
            break;
        case WM_NCDESTROY: ::RemoveWindowSubclass(field, fieldProcedure, kOneLineSubclass); break;
        default: break;
    }
    return ::DefSubclassProc(field, message, wParam, lParam);
}

}  // namespace

void keepOnOneLine(HWND comboBox) {
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof(parts);
    if (::GetComboBoxInfo(comboBox, &parts) && parts.hwndItem) {
        ::SetWindowSubclass(parts.hwndItem, fieldProcedure, kOneLineSubclass, 0);
    }
}

}  // namespace kestravon
