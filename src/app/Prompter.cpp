/*
 * Each call runs a modal box in its own event loop and returns only once the user has closed it,
 * so callers can act on the answer at once.
 */
#include "Prompter.h"

#include <QMessageBox>

namespace kestravon {
namespace {

QMessageBox::Icon toMessageBoxIcon(Prompter::Icon icon) {
    switch (icon) {
        case Prompter::Icon::Information: return QMessageBox::Information;
        case Prompter::Icon::Warning: return QMessageBox::Warning;
        case Prompter::Icon::Critical: return QMessageBox::Critical;
        case Prompter::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void MessageBoxPrompter::tell(const QString& text, Icon icon) {
    QMessageBox box(toMessageBoxIcon(icon), kApplicationTitle, text, QMessageBox::Ok, owner_);
    box.exec();
}

bool MessageBoxPrompter::ask(const QString& text, Icon icon) {
    QMessageBox box(toMessageBoxIcon(icon), kApplicationTitle, text, QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No);
    // Esc and the box's close button count as No, so only choosing Yes gives true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace kestravon
