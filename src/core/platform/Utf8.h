#pragma once
// UTF-16 text to and from UTF-8, the form in which paths and messages leave the core. A lone
// surrogate, which UTF-8 cannot hold, becomes U+FFFD.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestravon {

std::string toUtf8(std::u16string_view text);
// Nothing when the text holds half a surrogate pair: where a text must name one thing only, such as a
// file, rather than another with U+FFFD in its place.
std::optional<std::string> toUtf8Exactly(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

// Where the first byte that does not belong to well-formed UTF-8 stands (from 0), if any: where a
// caller must refuse a text rather than let fromUtf8 replace what it cannot read.
std::optional<std::size_t> firstMalformedUtf8Byte(std::string_view text);

}  // namespace kestravon
