#pragma once
// UTF-16 text to and from UTF-8, the form in which paths and messages leave the core. A lone
// surrogate, which UTF-8 cannot hold, becomes U+FFFD.
#include <string>
#include <string_view>

namespace kestravon {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace kestravon
