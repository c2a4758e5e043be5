#pragma once
// Keeps Qt's path box to one line by the form's rule (LineBreaks.h): the line breaks of text that is
// typed, pasted, dropped or committed by an input method are removed, so that a path copied with its line
// break names the file it shows. The program's own assignments pass as they are while
// passingAsTheyAre() lasts: a chosen file's name may hold any character the file system allows.
#include <QScopedValueRollback>
#include <QValidator>

namespace kestravon {

class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;

    [[nodiscard]] QScopedValueRollback<bool> passingAsTheyAre() { return QScopedValueRollback<bool>(asTheyAre_, true); }

private:
    bool asTheyAre_ = false;
};

}  // namespace kestravon
