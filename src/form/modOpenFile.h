#pragma once
// The open-file dialog as the program asks for it: nine arguments, most of them optional, turned into
// the dialog's record and the results read back from it.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "OpenDialogBackend.h"

namespace kestravon {

// Size in units of the file and title buffers, terminating zeros included.
inline constexpr std::int32_t kDialogBufferLength = 260;
// Only an existing file in an existing folder; the process's current folder is left alone.
inline constexpr std::int32_t kDefaultOpenFlags =
    OpenFileFlag::FileMustExist | OpenFileFlag::PathMustExist | OpenFileFlag::NoChangeDir;
// Pairs of a description and a pattern, every part separated from the next by '|'.
inline constexpr std::u16string_view kAllFilesFilter = u"Все файлы (*.*)| *.*";

using WindowHandle = std::int32_t;

// A file name or title that does not fit the dialog's 260-unit buffer.
class DialogBufferError : public std::length_error {
public:
    explicit DialogBufferError(std::size_t length);
};

// Shows the dialog through `dialog` and returns true when it gave back a file.
//
// FileName goes into the file buffer and receives the chosen path. FileTitle and Flags, when given,
// go in likewise and receive the chosen file's name and the flags as the dialog left them; when left
// out they go in as "" and 6152 and their results are dropped. Flags are masked with
// OpenFileFlag::Allowed. InitialDir, DialogTitle and DefaultExt reach the dialog only when given.
// When no file comes back, FileName and FileTitle receive "" and Flags 0.
//
// Throws DialogBufferError, with nothing shown, when FileName or FileTitle is longer than 260 units.
bool ShowOpenDialog(OpenDialogBackend& dialog, std::u16string& FileName, std::u16string* FileTitle = nullptr,
                    std::int32_t* Flags = nullptr, std::optional<WindowHandle> OwnerWindow = std::nullopt,
                    std::u16string_view Filter = kAllFilesFilter, std::int32_t FilterIndex = 1,
                    std::optional<std::u16string_view> InitialDir = std::nullopt,
                    std::optional<std::u16string_view> DialogTitle = std::nullopt,
                    std::optional<std::u16string_view> DefaultExt = std::nullopt);

// The part of the text before its first zero unit; the whole text when it holds none.
std::u16string TrimAtNull(std::u16string_view text);

}  // namespace kestravon
