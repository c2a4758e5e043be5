// Reads the state of a running program's window as a user sees it, for the window's tests under Wine:
// the window found by its caption, its controls with their identifiers, names, classes, texts, places
// and sizes, the combo box's list, the focus and a dialog's default button. It changes nothing.
//
//   window_reader CAPTION           the window and every control in it, one line each (UTF-8)
//   window_reader CAPTION --picture FILE.png
//                                   also a picture of the window's client area, as the screen shows it
//
// Exits with 1 when no visible window has the caption. Each line is "key=value" fields separated by tabs;
// a text's line breaks, tabs and backslashes are written \n, \r, \t and \\.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FormLayout.h"
#include "PngFile.h"

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string escaped(const std::wstring& text) {
    std::string out;
    for (const char c : utf8(text)) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

std::wstring textOf(HWND window) {
    const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

// The control's name in the program, from its identifier; "-" for a control that is none of the form's.
const char* nameOf(int id) {
    for (const auto& control : kestravon::kFormControls) {
        if (static_cast<int>(control.id) == id) return control.name;
    }
    return "-";
}

std::string rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
           std::to_string(r.bottom - r.top);
}

void printControl(HWND control, HWND focus) {
    const HWND parent = ::GetParent(control);
    RECT onScreen{};
    ::GetWindowRect(control, &onScreen);
    RECT inParent = onScreen;
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inParent), 2);
    const int id = ::GetDlgCtrlID(control);
    const auto style = static_cast<unsigned long>(::GetWindowLongPtrW(control, GWL_STYLE));
    const auto exStyle = static_cast<unsigned long>(::GetWindowLongPtrW(control, GWL_EXSTYLE));
    std::printf(
        "control\tid=%d\tname=%s\tclass=%s\tparent=%d\ttext=%s\trect=%s\tscreen=%s\tstyle=%08lx\texstyle=%08lx"
        "\tvisible=%d\tenabled=%d\tfocus=%d\n",
        id, nameOf(id), utf8(classOf(control)).c_str(), ::GetDlgCtrlID(parent), escaped(textOf(control)).c_str(),
        rect(inParent).c_str(), rect(onScreen).c_str(), style, exStyle, ::IsWindowVisible(control) ? 1 : 0,
        ::IsWindowEnabled(control) ? 1 : 0, control == focus ? 1 : 0);
    if (classOf(control) == L"ComboBox") {
        const LRESULT count = ::SendMessageW(control, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = ::SendMessageW(control, CB_GETLBTEXTLEN, i, 0);
            std::wstring item(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
            ::SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            item.resize(static_cast<std::size_t>(length > 0 ? length : 0));
            std::printf("item\tof=%d\tindex=%ld\ttext=%s\n", id, static_cast<long>(i), escaped(item).c_str());
        }
        std::printf("selected\tof=%d\tindex=%ld\tfield=%ld\n", id,
                    static_cast<long>(::SendMessageW(control, CB_GETCURSEL, 0, 0)),
                    static_cast<long>(::SendMessageW(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)));
    }
    // Where an edit box draws its first characters: a font's pitch and height show in them, which another
    // process cannot read from the font itself.
    if (classOf(control) == L"Edit" && (style & ES_MULTILINE)) {
        std::string places;
        const int shown = std::min<int>(static_cast<int>(textOf(control).size()), 64);
        for (int i = 0; i < shown; ++i) {
            const LRESULT place = ::SendMessageW(control, EM_POSFROMCHAR, static_cast<WPARAM>(i), 0);
            if (i > 0) places += ';';
            places += std::to_string(static_cast<short>(LOWORD(place)));
            places += ',';
            places += std::to_string(static_cast<short>(HIWORD(place)));
        }
        std::printf("characters\tof=%d\tplaces=%s\n", id, places.c_str());
    }
}

// The resolution at which the window is drawn, as its device context gives it to a program aware of
// the screen's resolution.
int dpiOf(HWND window) {
    HDC screen = ::GetDC(window);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(window, screen);
    return dpi;
}

struct Search {
    std::wstring caption;
    HWND found = nullptr;
};

BOOL CALLBACK findVisible(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (::IsWindowVisible(window) && textOf(window) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collect(HWND window, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

// The client area as the screen shows it, top row first, as red, green and blue bytes.
bool savePicture(HWND window, const std::wstring& file) {
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    std::vector<std::uint8_t> rgb;
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int i = 0; i < width * height; ++i)
        rgb.insert(rgb.end(), {pixels[4 * i + 2], pixels[4 * i + 1], pixels[4 * i]});
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return kestravon::test::writePng(file, width, height, rgb);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && !(argc == 4 && std::wstring(argv[2]) == L"--picture")) {
        std::fprintf(stderr, "usage: window_reader CAPTION [--picture FILE.png]\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n alone, as the tests on the build machine read them
    ::SetProcessDPIAware();                // places and sizes in the screen's own pixels, as the window has them
    Search search{argv[1]};
    ::EnumWindows(findVisible, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    const HWND window = search.found;

    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &thread);
    RECT onScreen{}, client{};
    ::GetWindowRect(window, &onScreen);
    ::GetClientRect(window, &client);
    const LRESULT defaultButton = ::SendMessageW(window, DM_GETDEFID, 0, 0);
    std::printf("window\tclass=%s\ttext=%s\tscreen=%s\tclient=%ldx%ld\tstyle=%08lx\tdpi=%d\tdefault=%d\tactive=%d\n",
                utf8(classOf(window)).c_str(), escaped(textOf(window)).c_str(), rect(onScreen).c_str(), client.right,
                client.bottom, static_cast<unsigned long>(::GetWindowLongPtrW(window, GWL_STYLE)), dpiOf(window),
                HIWORD(defaultButton) == DC_HASDEFID ? LOWORD(defaultButton) : 0, thread.hwndActive == window ? 1 : 0);
    std::vector<HWND> controls;
    ::EnumChildWindows(window, collect, reinterpret_cast<LPARAM>(&controls));
    for (const HWND control : controls) printControl(control, thread.hwndFocus);
    if (argc == 4 && !savePicture(window, argv[3])) {
        std::fprintf(stderr, "the picture could not be written\n");
        return 3;
    }
    return 0;
}
