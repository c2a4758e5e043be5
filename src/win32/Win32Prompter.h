#pragma once
// The window's messages and questions as the system's message boxes, modal over the window, captioned
// "Kestravon", with the program's icons. Their buttons read in Russian whatever the system's language,
// "OK", "Да" and "Нет" as on the Linux window; where the system lets no program name them, they keep
// the system's own texts.
#include <windows.h>

#include "Prompter.h"

namespace kestravon {

class Win32Prompter final : public Prompter {
public:
    explicit Win32Prompter(HWND owner) : owner_(owner) {}
    void tell(const std::u16string& text, Icon icon) override;
    bool ask(const std::u16string& text, Icon icon) override;

private:
    int show(const std::u16string& text, UINT style);

    HWND owner_;
};

}  // namespace kestravon
