#include "LineBreaks.h"

#include <algorithm>
#include <iterator>

namespace kestravon {

bool isLineBreak(char16_t unit) {
    switch (unit) {
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case u'\u0085':
        case u'\u2028':
        case u'\u2029': return true;
        default: return false;
    }
}

std::u16string withoutLineBreaks(std::u16string_view text) {
    std::u16string oneLine;
    oneLine.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(oneLine),
                 [](char16_t unit) { return !isLineBreak(unit); });
    return oneLine;
}

std::size_t caretWithoutLineBreaks(std::u16string_view text, std::size_t caret) {
    const std::u16string_view before = text.substr(0, std::min(caret, text.size()));
    return caret - static_cast<std::size_t>(std::count_if(before.begin(), before.end(), isLineBreak));
}

}  // namespace kestravon
