#pragma once
// The path box is one line, in every window: the line breaks of text that the user types or pastes into it
// are removed, so that a path copied with its line break, or broken over two lines, names the file that it
// shows. Text that the program itself puts into the box (a chosen file's name) is not passed through this.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestravon {

// Unicode's mandatory line breaks: LF, VT, FF, CR, NEL, and the line and paragraph separators.
bool isLineBreak(char16_t unit);

std::u16string withoutLineBreaks(std::u16string_view text);

// Where a caret at `caret` in the text stands once its line breaks are removed: back by the breaks before it.
std::size_t caretWithoutLineBreaks(std::u16string_view text, std::size_t caret);

}  // namespace kestravon
