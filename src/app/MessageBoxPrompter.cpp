#include "MessageBoxPrompter.h"

#include <QMessageBox>

#include "QtText.h"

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

QString title() { return fromU16(std::u16string(kApplicationTitle)); }

}  // namespace

void MessageBoxPrompter::tell(const std::u16string& text, Icon icon) {
    QMessageBox box(toMessageBoxIcon(icon), title(), fromU16(text), QMessageBox::Ok, owner_);
    box.exec();
}

bool MessageBoxPrompter::ask(const std::u16string& text, Icon icon) {
    QMessageBox box(toMessageBoxIcon(icon), title(), fromU16(text), QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace kestravon
