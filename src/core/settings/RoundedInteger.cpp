/*
 * Reads decimal text digit by digit, without floating point, so an exact half is recognised as
 * such. roundedInt32 strips blanks and the sign, then takeDigits eats the text from the front, so
 * anything left over marks it as malformed. The fraction stays text and only decides whether the
 * magnitude grows by one.
 */
#include "settings/RoundedInteger.h"

#include <limits>

namespace kestravon {
namespace {

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }
bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::u16string_view takeDigits(std::u16string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && isDigit(text[count])) ++count;
    const std::u16string_view digits = text.substr(0, count);
    text.remove_prefix(count);
    return digits;
}

// Whether the fraction rounds the whole part away from zero.
bool roundsUp(std::u16string_view fraction, std::int64_t whole) {
    if (fraction.empty() || fraction.front() < u'5') return false;
    if (fraction.front() > u'5') return true;
    for (const char16_t digit : fraction.substr(1)) {
        if (digit != u'0') return true;
    }
    // An exact half goes to the even neighbour: 2.5 stays 2, 3.5 becomes 4. The sign plays no
    // part, so -2.5 gives -2.
    return whole % 2 != 0;
}

}  // namespace

std::optional<std::int32_t> roundedInt32(std::u16string_view text) {
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == u'-';
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) text.remove_prefix(1);

    std::u16string_view whole = takeDigits(text);
    std::u16string_view fraction;
    if (!text.empty() && text.front() == u'.') {
        text.remove_prefix(1);
        fraction = takeDigits(text);
    }
    // "5." and ".5" pass, but a lone "." or "-" has no digits, and "1e3" leaves "e3" behind.
    if (!text.empty() || (whole.empty() && fraction.empty())) return std::nullopt;

    while (whole.size() > 1 && whole.front() == u'0') whole.remove_prefix(1);
    if (whole.size() > 10) return std::nullopt;  // more digits than any 32-bit value has
    std::int64_t magnitude = 0;
    for (const char16_t digit : whole) magnitude = magnitude * 10 + (digit - u'0');
    if (roundsUp(fraction, magnitude)) ++magnitude;

    const std::int64_t value = negative ? -magnitude : magnitude;
    // Tested after rounding, since that can cross the limit: 2147483647.5 becomes 2147483648 and
    // is refused.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace kestravon
