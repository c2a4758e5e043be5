#include "EditTextWatcher.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace kestravon {
namespace {

// The drop-down list hands an item to its box while it handles a click or a key (Enter comes as a
// shortcut override); any input to the list may do so, depending on the style.
bool mayPickAnItem(const QEvent* event) { return event->isInputEvent(); }

}  // namespace

EditTextWatcher::EditTextWatcher(QComboBox* box) : QObject(box), box_(box), indexSeen_(box->currentIndex()) {
    // Qt sets the new current index before it shows the chosen item's text, so a text change that comes
    // with a new index is a choice. Choosing the item that is already current after an edit keeps the
    // index; only the list's own handling of the click or key tells that apart.
    connect(box_->lineEdit(), &QLineEdit::textChanged, this, &EditTextWatcher::textChanged);
    connect(box_, &QComboBox::currentIndexChanged, this, [this](int index) { indexSeen_ = index; });
    box_->view()->installEventFilter(this);
    box_->view()->viewport()->installEventFilter(this);
}

bool EditTextWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (picking_ || !mayPickAnItem(event)) return false;
    // The list picks while it handles the event: deliver it here, inside the guard. Delivery has
    // already gone on to the parents where it would, so it must not go on from here again.
    const QScopedValueRollback<bool> guard(picking_, true);
    QCoreApplication::sendEvent(watched, event);
    event->accept();
    return true;
}

void EditTextWatcher::textChanged() {
    const int index = box_->currentIndex();
    const bool chosen = picking_ || quiet_ || index != indexSeen_;
    indexSeen_ = index;
    if (!chosen) emit edited();
}

}  // namespace kestravon
