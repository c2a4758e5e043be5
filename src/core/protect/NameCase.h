#pragma once
// File names compared as Windows and its file servers compare them, without regard to letter case: Latin
// A to Z and the Cyrillic letters of the basic block (Ё among them) count as their small letters.
#include <string>
#include <string_view>

namespace kestravon {

// The UTF-8 name with those letters made small.
std::string caseFolded(std::string_view utf8);

}  // namespace kestravon
