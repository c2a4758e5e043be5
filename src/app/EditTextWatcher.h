#pragma once
// Tells the changes of an editable combo box's text that count as edits: typing, pasting and cutting by
// the user, and assignments from code such as setEditText(). Qt changes the text through the same
// line edit when an item is chosen — picked from the drop-down list, stepped to with the arrow keys or
// the wheel, or selected from code — and those changes are not reported. Neither are those made while
// the owner rebuilds the list under quiet().
#include <QObject>
#include <QScopedValueRollback>

class QComboBox;

namespace kestravon {

class EditTextWatcher : public QObject {
    Q_OBJECT

public:
    explicit EditTextWatcher(QComboBox* box);

    [[nodiscard]] QScopedValueRollback<bool> quiet() { return QScopedValueRollback<bool>(quiet_, true); }

signals:
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged();

    QComboBox* box_;
    int indexSeen_;
    bool picking_ = false;
    bool quiet_ = false;
};

}  // namespace kestravon
