#pragma once
// A path as a message quotes it: «/data/база.mdb». A control character or a line break in the path (a
// pasted line break, say) would be invisible, or would break the message's line, so each one is shown by
// its code instead: «/data/база.mdb<U+000A>». UTF-8.
#include <string>
#include <string_view>

namespace kestravon {

std::string quotedPath(std::string_view path);

}  // namespace kestravon
