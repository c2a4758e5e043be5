/*
 * Folds case through UTF-16, where each letter handled is one unit and its small form lies at a
 * fixed distance.
 */
#include "protect/NameCase.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace kestravon {
namespace {

char16_t foldedUnit(char16_t unit) {
    if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 0x20);
    if (unit >= 0x0410 && unit <= 0x042F) return static_cast<char16_t>(unit + 0x20);  // А to Я
    // Ё, U+0401, becomes U+0451; the 0x20 step used above would wrongly give U+0421, С.
    if (unit >= 0x0400 && unit <= 0x040F) return static_cast<char16_t>(unit + 0x50);  // Ѐ to Џ, Ё among them
    return unit;
}

}  // namespace

std::string caseFolded(std::string_view utf8) {
    std::u16string text = fromUtf8(utf8);
    std::transform(text.begin(), text.end(), text.begin(), foldedUnit);
    return toUtf8(text);
}

}  // namespace kestravon
