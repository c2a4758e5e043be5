#include "modOpenFile.h"

namespace kestravon {
namespace {

// The text followed by zero units up to the buffer's full length.
std::u16string dialogBuffer(std::u16string_view text) {
    constexpr auto kLength = static_cast<std::size_t>(kDialogBufferLength);
    if (text.size() > kLength) throw DialogBufferError(text.size());
    std::u16string buffer(text);
    buffer.resize(kLength, u'\0');
    return buffer;
}

// Every '|' becomes a zero unit, and two zero units end the list.
std::u16string convertedFilter(std::u16string_view Filter) {
    std::u16string converted(Filter);
    for (char16_t& unit : converted) {
        if (unit == u'|') unit = u'\0';
    }
    converted.append(2, u'\0');
    return converted;
}

std::optional<std::u16string> givenText(std::optional<std::u16string_view> text) {
    if (!text) return std::nullopt;
    return std::u16string(*text);
}

}  // namespace

DialogBufferError::DialogBufferError(std::size_t length)
    : std::length_error("a text of " + std::to_string(length) + " units does not fit the dialog's buffer of " +
                        std::to_string(kDialogBufferLength)) {}

bool ShowOpenDialog(OpenDialogBackend& dialog, std::u16string& FileName, std::u16string* FileTitle, std::int32_t* Flags,
                    std::optional<WindowHandle> OwnerWindow, std::u16string_view Filter, std::int32_t FilterIndex,
                    std::optional<std::u16string_view> InitialDir, std::optional<std::u16string_view> DialogTitle,
                    std::optional<std::u16string_view> DefaultExt) {
    OpenFileRecord record{
        .lStructSize = kOpenFileRecordSize,
        .hwndOwner = OwnerWindow.value_or(0),
        .lpstrFilter = convertedFilter(Filter),
        .nFilterIndex = FilterIndex,
        .lpstrFile = dialogBuffer(FileName),
        .nMaxFile = kDialogBufferLength,
        .lpstrFileTitle = dialogBuffer(FileTitle ? *FileTitle : u""),
        .nMaxFileTitle = kDialogBufferLength,
        .lpstrInitialDir = givenText(InitialDir),
        .lpstrTitle = givenText(DialogTitle),
        .Flags = (Flags ? *Flags : kDefaultOpenFlags) & OpenFileFlag::Allowed,
        .lpstrDefExt = givenText(DefaultExt),
    };

    if (!dialog.show(record)) {
        FileName.clear();
        if (FileTitle) FileTitle->clear();
        if (Flags) *Flags = 0;
        return false;
    }
    FileName = TrimAtNull(record.lpstrFile.value_or(u""));
    if (FileTitle) *FileTitle = TrimAtNull(record.lpstrFileTitle.value_or(u""));
    if (Flags) *Flags = record.Flags;
    return true;
}

std::u16string TrimAtNull(std::u16string_view text) { return std::u16string(text.substr(0, text.find(u'\0'))); }

}  // namespace kestravon
