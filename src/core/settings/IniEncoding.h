#pragma once
// The forms in which an INI file holds its characters, told apart by its first bytes as Windows tells
// them (docs/ini-files.md): a file that starts with a byte-order mark is UTF-8 or UTF-16 text, any other
// file is code page 1251 bytes, one byte a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestravon::ini {

enum class IniEncoding { CodePage1251, Utf8, Utf16LittleEndian, Utf16BigEndian };

struct MarkedEncoding {
    IniEncoding encoding;
    std::size_t markSize;  // bytes of the byte-order mark, 0 for code page 1251
};

// Needs no more than the file's first three bytes.
MarkedEncoding encodingOf(std::string_view fileStart);
std::string_view byteOrderMark(IniEncoding encoding);

// The bytes of one unit: 2 for UTF-16, else 1, a line break being a single byte in UTF-8 as in code
// page 1251.
std::size_t unitSize(IniEncoding encoding);
// Where the first CR or LF at or after a unit's position starts, or the size of bytes when there is none.
std::size_t lineBreakAt(IniEncoding encoding, std::string_view bytes, std::size_t from);
// The unit that starts at a byte position, for finding line breaks: the byte itself when units are
// single bytes. A lone last byte of a UTF-16 file stands for the character of its value, as Windows
// reads it.
char16_t unitAt(IniEncoding encoding, std::string_view bytes, std::size_t position);

// UTF-8 that is not well formed gives U+FFFD for each byte that does not belong to a character.
void appendDecoded(IniEncoding encoding, std::string_view bytes, std::u16string& text);
// Text in code page 1251 must consist of characters that the code page holds.
void appendEncoded(IniEncoding encoding, std::u16string_view text, std::string& bytes);

}  // namespace kestravon::ini
