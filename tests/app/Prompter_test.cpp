// The real message boxes: captioned "Kestravon", modal over the window, No as the default answer.
#include "MessageBoxPrompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "RussianQtTexts.h"

namespace kestravon {
namespace {

// Filled in one assignment by position, so the field order must match the list in whenBoxShows.
// The values are copied out because the box is no longer available once tell or ask has returned.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    QWidget* parent = nullptr;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Waits for the box to show, notes what it shows, then acts on it.
void whenBoxShows(SeenBox& seen, std::function<void(QMessageBox*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        seen = {box->windowTitle(),
                box->text(),
                box->icon(),
                box->isModal(),
                box->parentWidget(),
                box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton};
        act(box);
    });
    timer->start(10);
}

TEST(MessageBoxPrompter, TellsWithTheApplicationTitleOverItsWindow) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Защита БД"));
    MessageBoxPrompter prompter(&owner);
    SeenBox seen;
    whenBoxShows(seen, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    prompter.tell(u"Готово", Prompter::Icon::None);
    EXPECT_EQ(seen.title, QStringLiteral("Kestravon"));
    EXPECT_EQ(seen.text, QStringLiteral("Готово"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.parent, &owner);
}

TEST(MessageBoxPrompter, AsksWithNoAsTheDefault) {
    MessageBoxPrompter prompter(nullptr);
    SeenBox seen;
    whenBoxShows(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_FALSE(prompter.ask(u"Продолжить?", Prompter::Icon::Warning));
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.title, QStringLiteral("Kestravon"));

    whenBoxShows(seen, [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(prompter.ask(u"Продолжить?", Prompter::Icon::Warning));
}

// The boxes said "Yes" and "No" beside Russian questions, also under a Russian locale.
TEST(MessageBoxPrompter, TheStandardButtonsAreRussian) {
    const test::RussianQtTexts russian;
    ASSERT_TRUE(russian.installed()) << "Qt's Russian translations (qt6-translations-l10n) are missing";
    MessageBoxPrompter prompter(nullptr);
    SeenBox seen;
    QStringList buttons;
    whenBoxShows(seen, [&](QMessageBox* box) {
        buttons = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
        box->button(QMessageBox::No)->click();
    });
    prompter.ask(u"Всё равно зашифровать?", Prompter::Icon::Warning);
    EXPECT_EQ(buttons, (QStringList{"&Да", "&Нет"}));
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
}

}  // namespace
}  // namespace kestravon
