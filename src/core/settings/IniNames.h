#pragma once
// How INI files trim and compare their section names, key names and values (docs/ini-files.md): blanks
// are space, tab, vertical tab, form feed and Ctrl-Z; letters match without regard to case, the Latin
// ones and the Cyrillic ones of code page 1251. The same rules serve the file's characters (UTF-16 units)
// and the code page 1251 bytes that callers give.
#include <cstddef>
#include <string_view>

namespace kestravon::ini {

bool isBlank(char16_t unit);
std::u16string_view trimBlanks(std::u16string_view text);
std::u16string_view trimTrailingBlanks(std::u16string_view text);
std::string_view trimBlanks(std::string_view bytes);
std::string_view trimTrailingBlanks(std::string_view bytes);

// Whether two names are the same for an INI file: equal once their letters are folded to lower case.
bool sameName(std::u16string_view left, std::u16string_view right);
// A hash that sameName names share.
std::size_t nameHash(std::u16string_view name);

}  // namespace kestravon::ini
