#pragma once
// The program's only window on Windows, built of the system's own controls: the path of the database,
// the key box and the commands that generate a key, protect and unprotect the database, and choose it in
// the system's open-file dialog. What each event does is the form's (MainForm.h); this window creates
// and places the controls at the monitor's resolution, forwards their events and shows what the form
// tells it.
#include <windows.h>

#include <array>
#include <memory>

#include "FormLayout.h"
#include "FormView.h"
#include "Win32OpenDialogBackend.h"
#include "Win32Prompter.h"

namespace kestravon {

class MainForm;

class Win32MainWindow final : private FormView {
public:
    explicit Win32MainWindow(HINSTANCE instance);
    ~Win32MainWindow() override;
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    // Shows the window with the focus on the first control of the focus order, and runs it until it closes;
    // returns the program's exit status.
    int run(int showCommand);

private:
    // noexcept: no exception may cross the system's frames between the message loop and the window; one that
    // reaches here ends the program as a crash does.
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT CALLBACK frameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR) noexcept;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id, int notification);

    HWND createWindow();
    void createControls();
    void placeControls();
    void resizeToClientArea();
    HWND control(ControlId id) const;

    // What the form reads and sets of the controls.
    std::u16string pathText() const override;
    void assignPathText(const std::u16string& text) override;
    void fillPathList(const std::vector<std::u16string>& items) override;
    std::size_t pathCaret() const override;
    void restorePathText(const std::u16string& text, std::size_t caret) override;
    std::u16string keyText() const override;
    void setKeyText(const std::u16string& text) override;
    void setPathQuietly(const std::u16string& text);

    HINSTANCE instance_;
    HWND window_;
    std::array<HWND, kFormControls.size()> controls_{};  // in the order of kFormControls
    UINT dpi_;
    HFONT formFont_ = nullptr;
    HFONT keyBoxFont_ = nullptr;
    HWND focusBeforeLeaving_ = nullptr;  // given back when the window is active again
    bool settingPathText_ = false;       // the program's own change of the path box, no edit of the user's
    Win32Prompter prompter_;
    Win32OpenDialogBackend openDialog_;
    std::unique_ptr<MainForm> form_;
};

}  // namespace kestravon
