#include "Win32MainWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "DpiAwareness.h"
#include "MainForm.h"
#include "OneLineField.h"
#include "WideText.h"
#include "Win32Resources.h"

namespace kestravon {
namespace {

constexpr wchar_t kWindowClass[] = L"KestravonMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed size, no minimise or maximise
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
constexpr int kRecentListRows = 10;

std::size_t indexOf(ControlId id) {
    for (std::size_t i = 0; i < kFormControls.size(); ++i) {
        if (kFormControls[i].id == id) return i;
    }
    throw std::out_of_range("no such control");
}

struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

// Labels show their text on one line as it is ('&' is no mnemonic); the buttons are plain push buttons, none of them
// the default, so that Enter in the key box starts a new line; the key box wraps words and scrolls vertically only.
ControlClass classOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
        case ControlKind::ComboBox: return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::Frame: return {L"BUTTON", BS_GROUPBOX, WS_EX_CONTROLPARENT};
        case ControlKind::KeyBox:
            return {L"EDIT", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    }
    throw std::invalid_argument("no such kind of control");
}

int pixels(int twips, UINT dpi) { return twipsToPixels(twips, static_cast<int>(dpi)); }

// A font of so many points at the resolution, as Windows sizes fonts: by the height of their characters.
LONG fontHeight(double points, UINT dpi) { return -static_cast<LONG>(points * dpi / 72.0 + 0.5); }

HFONT makeFont(LOGFONTW face, double points, UINT dpi) {
    face.lfHeight = fontHeight(points, dpi);
    face.lfWidth = 0;
    return ::CreateFontIndirectW(&face);
}

// The system's own face for the controls' texts, that of its message boxes, at the size the form was laid
// out for.
HFONT makeFormFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW face{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        face = metrics.lfMessageFont;
    } else {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(face), &face);
    }
    return makeFont(face, kFormFontPoints, dpi);
}

HFONT makeKeyBoxFont(UINT dpi) {
    LOGFONTW face{};
    face.lfCharSet = static_cast<BYTE>(kKeyBoxCharacterSet);
    face.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    const std::u16string name(kKeyBoxFontFace);
    std::copy(name.begin(), name.end(), face.lfFaceName);
    return makeFont(face, kFormFontPoints, dpi);
}

void deleteFont(HFONT& font) {
    if (font) ::DeleteObject(font);
    font = nullptr;
}

}  // namespace

Win32MainWindow::Win32MainWindow(HINSTANCE instance)
    : instance_(instance),
      window_(createWindow()),
      dpi_(dpiOf(window_)),
      prompter_(window_),
      form_(std::make_unique<MainForm>(static_cast<FormView&>(*this), prompter_, openDialog_)) {
    createControls();
    placeControls();
    form_->Form_Load();
}

Win32MainWindow::~Win32MainWindow() {
    if (window_) ::DestroyWindow(window_);
    deleteFont(formFont_);
    deleteFont(keyBoxFont_);
}

// The window procedure notes the window's handle as the window is made, before the constructor has it.
HWND Win32MainWindow::createWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = static_cast<HICON>(
        ::LoadImageW(instance_, MAKEINTRESOURCEW(kWindowIconResource), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    windowClass.hIconSm = static_cast<HICON>(
        ::LoadImageW(instance_, MAKEINTRESOURCEW(kWindowIconResource), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!::RegisterClassExW(&windowClass)) throw std::runtime_error("the window's class cannot be registered");

    const std::u16string caption(kFormCaption);
    const HWND window =
        ::CreateWindowExW(kWindowExStyle, kWindowClass, wide(caption), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
    if (!window) throw std::runtime_error("the window cannot be created");
    return window;
}

HWND Win32MainWindow::control(ControlId id) const { return controls_[indexOf(id)]; }

// In the focus order, which is the order in which the system's dialog navigation visits the controls.
void Win32MainWindow::createControls() {
    for (const ControlLayout& layout : controlsInTabOrder()) {
        const ControlClass kind = classOf(layout.kind);
        const HWND parent = layout.inFrame ? control(ControlId::Frame4) : window_;
        const std::u16string text(layout.text);
        const HWND created =
            ::CreateWindowExW(kind.exStyle, kind.name, wide(text), WS_CHILD | WS_VISIBLE | kind.style, 0, 0, 0, 0,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), instance_, nullptr);
        if (!created) throw std::runtime_error(std::string("the control ") + layout.name + " cannot be created");
        controls_[indexOf(layout.id)] = created;
    }
    // The frame holds its controls: their commands and colours are the window's business.
    ::SetWindowSubclass(control(ControlId::Frame4), frameProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    ::SendMessageW(control(ControlId::txtKeyHex), EM_SETLIMITTEXT, 0, 0);  // as much as the system allows
    keepOnOneLine(control(ControlId::cmbPath));
}

void Win32MainWindow::resizeToClientArea() {
    RECT frame{0, 0, pixels(kClientWidthTwips, dpi_), pixels(kClientHeightTwips, dpi_)};
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!adjustForDpi || !adjustForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi_)) {
        ::AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
    }
    ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every place and size in twips at the window's resolution. A combo box's height is that of its closed
// box; its list drops below that.
void Win32MainWindow::placeControls() {
    // The fonts of another resolution go once the controls have the new ones.
    HFONT oldFormFont = std::exchange(formFont_, makeFormFont(dpi_));
    HFONT oldKeyBoxFont = std::exchange(keyBoxFont_, makeKeyBoxFont(dpi_));
    resizeToClientArea();
    for (const ControlLayout& layout : kFormControls) {
        const HWND hwnd = control(layout.id);
        ::SendMessageW(hwnd, WM_SETFONT,
                       reinterpret_cast<WPARAM>(layout.kind == ControlKind::KeyBox ? keyBoxFont_ : formFont_), FALSE);
        const int height = pixels(layout.place.height, dpi_);
        const int listHeight = layout.kind == ControlKind::ComboBox ? height * (kRecentListRows + 1) : 0;
        ::MoveWindow(hwnd, pixels(layout.place.left, dpi_), pixels(layout.place.top, dpi_),
                     pixels(layout.place.width, dpi_), height + listHeight, TRUE);
    }
    // The closed box's height follows its selection field, which the system sizes after the font: made to
    // fit by what the box's height shows (Wine's box reads the field 2 pixels taller than it sets it).
    const HWND box = control(ControlId::cmbPath);
    const int wanted = pixels(layoutOf(ControlId::cmbPath).place.height, dpi_);
    int field = static_cast<int>(::SendMessageW(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT shown{};
        ::GetWindowRect(box, &shown);
        const int difference = (shown.bottom - shown.top) - wanted;
        if (difference == 0 || field - difference <= 0) break;
        field -= difference;
        ::SendMessageW(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    deleteFont(oldFormFont);
    deleteFont(oldKeyBoxFont);
    ::InvalidateRect(window_, nullptr, TRUE);
}

int Win32MainWindow::run(int showCommand) {
    ::ShowWindow(window_, showCommand);
    ::SetFocus(control(focusOrder().front()));
    // The user sees where the focus is before pressing a key.
    ::SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ::UpdateWindow(window_);
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager's keys: Tab through the focus order; Enter and Escape do nothing here.
        if (::IsDialogMessageW(window_, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK Win32MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->handle(message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32MainWindow::frameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                 DWORD_PTR data) noexcept {
    switch (message) {
        case WM_COMMAND:
        case WM_NEXTDLGCTL:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            return ::SendMessageW(reinterpret_cast<Win32MainWindow*>(data)->window_, message, wParam, lParam);
        default: return ::DefSubclassProc(frame, message, wParam, lParam);
    }
}

LRESULT Win32MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (lParam != 0) command(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_ACTIVATE:
            // Give the focus back where it was (after a message box, or when the user comes back).
            if (LOWORD(wParam) == WA_INACTIVE) {
                focusBeforeLeaving_ = ::GetFocus();
            } else if (focusBeforeLeaving_ && ::IsChild(window_, focusBeforeLeaving_)) {
                ::SetFocus(focusBeforeLeaving_);
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            placeControls();
            return 0;
        }
        case WM_NEXTDLGCTL:
            // A multi-line box asks for the next control in the focus order when Tab is pressed in it, as it
            // asks a dialog.
            if (LOWORD(lParam) != 0) {
                ::SetFocus(reinterpret_cast<HWND>(wParam));
            } else if (const HWND next = ::GetNextDlgTabItem(window_, ::GetFocus(), wParam != 0)) {
                ::SetFocus(next);
            }
            return 0;
        case DM_GETDEFID: return 0;  // no default button
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        case WM_NCDESTROY: window_ = nullptr; break;
        default: break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

void Win32MainWindow::command(int id, int notification) {
    switch (static_cast<ControlId>(id)) {
        case ControlId::cmbPath:
            if (notification == CBN_EDITCHANGE && !settingPathText_) form_->cmbPath_Change();
            return;
        case ControlId::cmdOpen:
            if (notification == BN_CLICKED) form_->cmdOpen_Click();
            return;
        case ControlId::CmdGenerate2:
            if (notification == BN_CLICKED) form_->CmdGenerate2_Click();
            return;
        case ControlId::cmdEncode:
            if (notification == BN_CLICKED) form_->cmdEncode_Click();
            return;
        case ControlId::CmdDecode:
            if (notification == BN_CLICKED) form_->CmdDecode_Click();
            return;
        case ControlId::Label1:
        case ControlId::Frame4:
        case ControlId::Label3:
        case ControlId::txtKeyHex:
        case ControlId::Label2:
        case ControlId::Label4:
        case ControlId::Label5:
        case ControlId::Label6:
        case ControlId::Label7:
        case ControlId::Label8:
        case ControlId::Label9: return;  // no other event is handled
    }
}

std::u16string Win32MainWindow::pathText() const { return windowText(control(ControlId::cmbPath)); }

void Win32MainWindow::setPathQuietly(const std::u16string& text) {
    settingPathText_ = true;
    ::SetWindowTextW(control(ControlId::cmbPath), wide(text));
    settingPathText_ = false;
}

// The program's assignment counts as a change when it changes the text, as typing does.
void Win32MainWindow::assignPathText(const std::u16string& text) {
    if (pathText() == text) return;
    setPathQuietly(text);
    form_->cmbPath_Change();
}

void Win32MainWindow::fillPathList(const std::vector<std::u16string>& items) {
    const HWND box = control(ControlId::cmbPath);
    settingPathText_ = true;
    ::SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const std::u16string& item : items) ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item)));
    ::SendMessageW(box, CB_SETCURSEL, 0, 0);
    settingPathText_ = false;
}

std::size_t Win32MainWindow::pathCaret() const {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(control(ControlId::cmbPath), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return end;
}

void Win32MainWindow::restorePathText(const std::u16string& text, std::size_t caret) {
    if (pathText() != text) setPathQuietly(text);
    const auto at = static_cast<WORD>(std::min<std::size_t>(caret, 0xFFFF));
    ::SendMessageW(control(ControlId::cmbPath), CB_SETEDITSEL, 0, MAKELPARAM(at, at));
}

std::u16string Win32MainWindow::keyText() const { return windowText(control(ControlId::txtKeyHex)); }

void Win32MainWindow::setKeyText(const std::u16string& text) {
    ::SetWindowTextW(control(ControlId::txtKeyHex), wide(text));
}

}  // namespace kestravon
