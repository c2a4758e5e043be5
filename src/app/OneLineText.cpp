#include "OneLineText.h"

namespace kestravon {
namespace {

// Unicode's mandatory line breaks: LF, VT, FF, CR, NEL, and the line and paragraph separators.
bool isLineBreak(QChar character) {
    switch (character.unicode()) {
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x85:
        case 0x2028:
        case 0x2029: return true;
        default: return false;
    }
}

}  // namespace

QValidator::State OneLineValidator::validate(QString& input, int& position) const {
    if (asTheyAre_) return Acceptable;
    QString oneLine;
    oneLine.reserve(input.size());
    int newPosition = position;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (!isLineBreak(input[i])) {
            oneLine += input[i];
        } else if (i < position) {
            --newPosition;
        }
    }
    input = oneLine;
    position = newPosition;
    return Acceptable;
}

}  // namespace kestravon
