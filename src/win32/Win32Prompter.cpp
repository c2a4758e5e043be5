#include "Win32Prompter.h"

#include "WideText.h"

namespace kestravon {
namespace {

UINT iconStyle(Prompter::Icon icon) {
    switch (icon) {
        case Prompter::Icon::Information: return MB_ICONINFORMATION;
        case Prompter::Icon::Warning: return MB_ICONWARNING;
        case Prompter::Icon::Critical: return MB_ICONERROR;
        case Prompter::Icon::None: break;
    }
    return 0;
}

// The hook that names the buttons of the next message box of this thread as it first shows, and then
// goes. One box at a time: the boxes are modal, and the window has one thread.
HHOOK buttonNamingHook = nullptr;

LRESULT CALLBACK nameButtons(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = buttonNamingHook;
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        ::SetDlgItemTextW(box, IDOK, L"OK");
        ::SetDlgItemTextW(box, IDYES, L"&Да");
        ::SetDlgItemTextW(box, IDNO, L"&Нет");
        ::UnhookWindowsHookEx(hook);
        buttonNamingHook = nullptr;
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

int Win32Prompter::show(const std::u16string& text, UINT style) {
    buttonNamingHook = ::SetWindowsHookExW(WH_CBT, nameButtons, nullptr, ::GetCurrentThreadId());
    const std::u16string caption(kApplicationTitle);
    const int answer = ::MessageBoxW(owner_, wide(text), wide(caption), style | MB_APPLMODAL);
    if (buttonNamingHook != nullptr) {  // no box showed
        ::UnhookWindowsHookEx(buttonNamingHook);
        buttonNamingHook = nullptr;
    }
    return answer;
}

void Win32Prompter::tell(const std::u16string& text, Icon icon) { show(text, MB_OK | iconStyle(icon)); }

bool Win32Prompter::ask(const std::u16string& text, Icon icon) {
    return show(text, MB_YESNO | MB_DEFBUTTON2 | iconStyle(icon)) == IDYES;
}

}  // namespace kestravon
