#pragma once
// Whether an INI value comes back exactly as it was written, so that a caller can leave alone a text that
// the file would change rather than store another one in its place.
#include <string_view>

namespace kestravon {

// True when cInifile's Value, written with the text, reads it back unchanged: every character has a byte of
// its own in code page 1251 (no best fit, no '?'), the text fits the 254 characters that a read gives and
// holds no U+0000 (removed on writing), and the file's line keeps it as it is (no line break, no blanks
// around it, no enclosing quotes).
bool givesBackExactly(std::u16string_view value);

}  // namespace kestravon
