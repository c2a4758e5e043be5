#pragma once
// A path, or any other text the user gave (an argument, a key's label), as a message quotes it: in
// Russian «/data/база.mdb», in English "/data/база.mdb", each language with its own quotation marks. A
// control character or a line break in it (a pasted line break, say) would be invisible, or would break
// the message's line, so each one is shown by its code instead: «/data/база.mdb<U+000A>». UTF-8.
#include <string>
#include <string_view>

#include "platform/MessagesLanguage.h"

namespace kestravon {

std::string quotedText(std::string_view text, Language language);

}  // namespace kestravon
