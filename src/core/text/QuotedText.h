#pragma once
// A path, or any other text the user gave (an argument, a key's label), as a message quotes it:
// «/data/база.mdb». A control character or a line break in it (a pasted line break, say) would be
// invisible, or would break the message's line, so each one is shown by its code instead:
// «/data/база.mdb<U+000A>». UTF-8.
#include <string>
#include <string_view>

namespace kestravon {

std::string quotedText(std::string_view text);

}  // namespace kestravon
