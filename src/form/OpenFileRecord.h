#pragma once
// The open-file dialog's record: what the dialog is asked to show and where it puts the chosen file.
// It has the fields of the system dialog's record in its 76-byte form. A string field that is empty
// (std::nullopt) is a null pointer; the file and title buffers are strings of their full size, their
// text ended by zero units.
//
// The string fields are 16-bit text, as the wide form of the system dialog takes them, so that a file
// name in any language comes back as it is: only the contents of set.ini go through code page 1251.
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

struct OpenFileRecord {
    using Text = std::u16string;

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

    bool operator==(const OpenFileRecord&) const = default;
};

}  // namespace kestravon
