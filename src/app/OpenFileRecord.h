#pragma once
// The open-file dialog's record: what the dialog is asked to show and where it puts the chosen file.
// It has the fields of the system dialog's record in its 76-byte form. A string field that is empty
// (std::nullopt) is a null pointer; the file and title buffers are strings of their full size, their
// text ended by zero units.
//
// Text is the type of the string fields: 16-bit text in the program, code page 1251 bytes for the
// dialog itself.
#include <cstdint>
#include <optional>
#include <string>

namespace kestravon {

inline constexpr std::int32_t kOpenFileRecordSize = 76;

// The dialog's flags, as the system dialog numbers them.
namespace OpenFileFlag {
inline constexpr std::int32_t ReadOnly = 0x1;
inline constexpr std::int32_t NoChangeDir = 0x8;
inline constexpr std::int32_t EnableHook = 0x20;
inline constexpr std::int32_t PathMustExist = 0x800;
inline constexpr std::int32_t FileMustExist = 0x1000;
inline constexpr std::int32_t Explorer = 0x80000;
// What a caller may ask for: no hook, no template, nothing from the explorer style up.
inline constexpr std::int32_t Allowed = 0x1FF1F;
}  // namespace OpenFileFlag

template <typename Text>
struct BasicOpenFileRecord {
    std::int32_t lStructSize = 0;
    std::int32_t hwndOwner = 0;
    std::int32_t hInstance = 0;
    std::optional<Text> lpstrFilter;
    std::optional<Text> lpstrCustomFilter;
    std::int32_t nMaxCustFilter = 0;
    std::int32_t nFilterIndex = 0;
    std::optional<Text> lpstrFile;
    std::int32_t nMaxFile = 0;
    std::optional<Text> lpstrFileTitle;
    std::int32_t nMaxFileTitle = 0;
    std::optional<Text> lpstrInitialDir;
    std::optional<Text> lpstrTitle;
    std::int32_t Flags = 0;
    std::int16_t nFileOffset = 0;
    std::int16_t nFileExtension = 0;
    std::optional<Text> lpstrDefExt;
    std::int32_t lCustData = 0;
    std::int32_t lpfnHook = 0;
    std::optional<Text> lpTemplateName;

    bool operator==(const BasicOpenFileRecord&) const = default;
};

using OpenFileRecord = BasicOpenFileRecord<std::u16string>;
using AnsiOpenFileRecord = BasicOpenFileRecord<std::string>;

// The same record with every string field passed through convert; null fields stay null.
template <typename To, typename From, typename Convert>
BasicOpenFileRecord<To> convertedRecord(const BasicOpenFileRecord<From>& record, Convert convert) {
    auto text = [&](const std::optional<From>& field) -> std::optional<To> {
        if (!field) return std::nullopt;
        return convert(*field);
    };
    return {
        .lStructSize = record.lStructSize,
        .hwndOwner = record.hwndOwner,
        .hInstance = record.hInstance,
        .lpstrFilter = text(record.lpstrFilter),
        .lpstrCustomFilter = text(record.lpstrCustomFilter),
        .nMaxCustFilter = record.nMaxCustFilter,
        .nFilterIndex = record.nFilterIndex,
        .lpstrFile = text(record.lpstrFile),
        .nMaxFile = record.nMaxFile,
        .lpstrFileTitle = text(record.lpstrFileTitle),
        .nMaxFileTitle = record.nMaxFileTitle,
        .lpstrInitialDir = text(record.lpstrInitialDir),
        .lpstrTitle = text(record.lpstrTitle),
        .Flags = record.Flags,
        .nFileOffset = record.nFileOffset,
        .nFileExtension = record.nFileExtension,
        .lpstrDefExt = text(record.lpstrDefExt),
        .lCustData = record.lCustData,
        .lpfnHook = record.lpfnHook,
        .lpTemplateName = text(record.lpTemplateName),
    };
}

}  // namespace kestravon
