#include "OneLineText.h"

#include "LineBreaks.h"
#include "QtText.h"

namespace kestravon {

QValidator::State OneLineValidator::validate(QString& input, int& position) const {
    if (asTheyAre_) return Acceptable;
    const std::u16string text = toU16(input);
    position = static_cast<int>(caretWithoutLineBreaks(text, static_cast<std::size_t>(position)));
    input = fromU16(withoutLineBreaks(text));
    return Acceptable;
}

}  // namespace kestravon
