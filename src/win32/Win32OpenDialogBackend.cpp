#include "Win32OpenDialogBackend.h"

#include <windows.h>
// after windows.h, which it needs
#include <commdlg.h>

#include <algorithm>
#include <utility>

namespace kestravon {
namespace {

wchar_t* field(std::optional<std::u16string>& text) {
    return text ? reinterpret_cast<wchar_t*>(text->data()) : nullptr;
}

const wchar_t* field(const std::optional<std::u16string>& text) {
    return text ? reinterpret_cast<const wchar_t*>(text->c_str()) : nullptr;
}

// A buffer's size in units as the dialog may use it: never more than the string holds.
DWORD capacity(const std::optional<std::u16string>& buffer, std::int32_t declared) {
    if (!buffer) return 0;
    return static_cast<DWORD>(std::min<std::size_t>(buffer->size(), static_cast<std::size_t>(std::max(declared, 0))));
}

}  // namespace

// The record's 76 bytes are those of the system's record without the fields that came later (a
// reserved pointer, a reserved word and the extra flags), which stay unset: the wide record of that form.
bool Win32OpenDialogBackend::show(OpenFileRecord& record) {
    OPENFILENAMEW dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    dialog.hwndOwner = reinterpret_cast<HWND>(static_cast<INT_PTR>(record.hwndOwner));
    dialog.lpstrFilter = field(record.lpstrFilter);
    dialog.lpstrCustomFilter = field(record.lpstrCustomFilter);
    dialog.nMaxCustFilter = capacity(record.lpstrCustomFilter, record.nMaxCustFilter);
    dialog.nFilterIndex = static_cast<DWORD>(record.nFilterIndex);
    dialog.lpstrFile = field(record.lpstrFile);
    dialog.nMaxFile = capacity(record.lpstrFile, record.nMaxFile);
    dialog.lpstrFileTitle = field(record.lpstrFileTitle);
    dialog.nMaxFileTitle = capacity(record.lpstrFileTitle, record.nMaxFileTitle);
    dialog.lpstrInitialDir = field(std::as_const(record.lpstrInitialDir));
    dialog.lpstrTitle = field(std::as_const(record.lpstrTitle));
    dialog.Flags = static_cast<DWORD>(record.Flags);
    dialog.lpstrDefExt = field(std::as_const(record.lpstrDefExt));
    if (!::GetOpenFileNameW(&dialog)) return false;
    record.Flags = static_cast<std::int32_t>(dialog.Flags);
    record.nFileOffset = static_cast<std::int16_t>(dialog.nFileOffset);
    record.nFileExtension = static_cast<std::int16_t>(dialog.nFileExtension);
    return true;
}

}  // namespace kestravon
