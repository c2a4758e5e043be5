#pragma once
// How INI files compare and trim their section names, key names and values: bytes in code page 1251,
// blanks being spaces and tabs, and letters matching without regard to case (Latin and Cyrillic).
#include <string_view>

namespace kestravon::ini {

bool isBlank(char byte);
std::string_view trimBlanks(std::string_view text);
std::string_view trimTrailingBlanks(std::string_view text);

// Whether two names are the same for an INI file: equal once their letters are folded to lower case.
bool sameName(std::string_view left, std::string_view right);

}  // namespace kestravon::ini
