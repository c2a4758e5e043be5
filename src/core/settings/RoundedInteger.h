#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestravon {

// A decimal number with an optional sign, an optional fractional part after ".", and blanks around it,
// rounded to the nearest 32-bit integer, halves to the even neighbour. Nothing for any other text and
// for a number outside the 32-bit range.
std::optional<std::int32_t> roundedInt32(std::u16string_view text);

}  // namespace kestravon
