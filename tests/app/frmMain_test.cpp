#include "frmMain.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "FakePrompter.h"
#include "TestFiles.h"
#include "WindowTestHelpers.h"

namespace kestravon {
namespace {

// A twip is 1/1440 inch. Adding half the divisor before the integer division rounds to the nearest
// pixel: 10050 twips are exactly 670 pixels at 96 dots per inch, and 837.5, rounded to 838, at
// 120. This holds for values that are not negative.
int pixels(int twips, int dpi) { return (twips * dpi + 720) / 1440; }

// Each kind of control keeps its visible text under a different property, so the casts find the
// right one. Another kind gives "?", which matches no text in the table and makes the comparison
// fail.
QString textOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
    if (auto* box = qobject_cast<QComboBox*>(widget)) return box->currentText();
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return box->toPlainText();
    return QStringLiteral("?");
}

class frmMainTest : public ::testing::Test {
protected:
    // The window is declared last because its initialiser uses the folder and the prompter. It is
    // also destroyed first, so its pointer to the prompter stays valid for its whole life.
    test::TemporaryFolder home;  // the executable's folder, where set.ini would be
    test::FakePrompter prompter;
    frmMain window{{.prompter = &prompter, .executableFolder = home.path().u16string()}};
};

TEST_F(frmMainTest, EveryControlHasItsTextPlaceAndSize) {
    const struct {
        const char* name;
        const char* className;
        const char* container;
        QString text;
        int left, top, width, height;
    } controls[] = {
        {"Label1", "QLabel", "frmMain", "путь к БД", 120, 120, 855, 255},
        {"cmbPath", "QComboBox", "frmMain", "", 1080, 120, 7935, 315},
        {"cmdOpen", "QPushButton", "frmMain", "открыть", 9120, 120, 855, 255},
        {"Frame4", "QGroupBox", "frmMain", "шифровать", 120, 480, 9855, 3615},
        {"Label3", "QLabel", "Frame4", "HEX", 120, 240, 495, 255},
        {"txtKeyHex", "QPlainTextEdit", "Frame4", "", 840, 240, 8895, 2895},
        {"CmdGenerate2", "QPushButton", "Frame4", "сгенерировать", 840, 3240, 1335, 255},
        {"cmdEncode", "QPushButton", "Frame4", "шифровать", 2280, 3240, 1335, 255},
        {"CmdDecode", "QPushButton", "Frame4", "расшифровать", 3720, 3240, 1335, 255},
        {"Label2", "QLabel", "frmMain", "1. Сохраняйте резервную копию БД", 120, 4200, 9735, 255},
        {"Label4", "QLabel", "frmMain", "2. Выберите защижаемую БД нажав кнопку 'открыть'", 120, 4440, 9735, 255},
        {"Label5", "QLabel", "frmMain", "3. Нажмите кнопку 'сгенерировать', чтобы программа создала ключ", 120, 4680,
         9735, 255},
        {"Label6", "QLabel", "frmMain", "4. Нажмите кнопку 'шифровать', чтобы программа зашифровала БД", 120, 4920,
         9735, 255},
        {"Label7", "QLabel", "frmMain", "5. Сохраните ключ, чтобы в дальнейшем была возможность расшифровать БД", 120,
         5160, 9735, 255},
        {"Label8", "QLabel", "frmMain", "6. Добавьте строковое значение ключа в программу, работающую с БД", 120, 5400,
         9735, 255},
        {"Label9", "QLabel", "frmMain",
         "7. Чтобы расшифровать БД откройте её файл, введите ключ и нажмите кнопку 'расшифровать'", 120, 5640, 9735,
         255},
    };
    const int dpiX = window.logicalDpiX();
    const int dpiY = window.logicalDpiY();
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = test::control<QWidget>(window, c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(c.className));
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.container));
        EXPECT_EQ(textOf(widget), c.text);
        EXPECT_EQ(widget->geometry(),
                  QRect(pixels(c.left, dpiX), pixels(c.top, dpiY), pixels(c.width, dpiX), pixels(c.height, dpiY)));
    }
}

TEST_F(frmMainTest, TheWindowHasItsCaptionIconAndAFixedSize) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Защита БД"));
    const QSize clientArea(pixels(10050, window.logicalDpiX()), pixels(5985, window.logicalDpiY()));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), clientArea);
    EXPECT_EQ(window.maximumSize(), clientArea);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(window.windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
}

TEST_F(frmMainTest, TheKeyBoxWrapsScrollsVerticallyAndUsesAFixedPitchFont) {
    auto* box = test::control<QPlainTextEdit>(window, "txtKeyHex");
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // family() returns the name that was asked for, even where that font is not installed.
    // QFontInfo describes the font really used, so a substitute must have a fixed pitch too.
    EXPECT_EQ(box->font().family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(box->font().pointSizeF(), 8.25);
    EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());
}

TEST_F(frmMainTest, TabGoesRoundTheControlsInTheirOrderStartingAtTheKeyButton) {
    window.show();
    // Without an active window focusWidget() would be null, so the test stops here if activation
    // fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto focusedControl = [] {
        QWidget* focused = QApplication::focusWidget();
        // The path box's text field is a child of the box.
        if (focused && focused->parentWidget() && qobject_cast<QComboBox*>(focused->parentWidget())) {
            return focused->parentWidget()->objectName();
        }
        return focused ? focused->objectName() : QStringLiteral("(none)");
    };
    EXPECT_EQ(focusedControl(), QStringLiteral("CmdGenerate2"));
    QStringList visited;
    // Six steps pass all six stops and end at the starting button, which proves the circle is
    // closed. The key box is one of them, so Tab has to leave it instead of inserting a tab
    // character.
    for (int i = 0; i < 6; ++i) {
        // The focused widget is asked for anew each time, since the key before has moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusedControl();
    }
    EXPECT_EQ(visited, (QStringList{"txtKeyHex", "cmdEncode", "CmdDecode", "cmdOpen", "cmbPath", "CmdGenerate2"}));
}

// A screen reader found the path box without a name and called the key box "шифровать", like the button.
TEST_F(frmMainTest, EveryControlIsNamedForScreenReadersByItsLabel) {
    const struct {
        const char* name;
        const char* accessibleName;
    } controls[] = {
        {"cmbPath", "путь к БД"},          {"txtKeyHex", "HEX"},       {"cmdOpen", "открыть"},
        {"CmdGenerate2", "сгенерировать"}, {"cmdEncode", "шифровать"}, {"CmdDecode", "расшифровать"},
        {"Frame4", "шифровать"},           {"Label1", "путь к БД"},    {"Label3", "HEX"},
    };
    for (const auto& c : controls) {
        QWidget* widget = test::control<QWidget>(window, c.name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << c.name;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.accessibleName)) << c.name;
    }
    // The path box's text field, which takes the focus, says the same.
    auto* pathField = test::control<QComboBox>(window, "cmbPath")->lineEdit();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pathField)->text(QAccessible::Name), QStringLiteral("путь к БД"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(test::control<QWidget>(window, "txtKeyHex"))
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("ключ")));
}

// The key button has the focus at start, and the user must see it there before pressing any key.
TEST_F(frmMainTest, TheFocusIsVisibleAtStart) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* keyButton = test::control<QPushButton>(window, "CmdGenerate2");
    ASSERT_TRUE(keyButton->hasFocus());
    const QImage focused = keyButton->grab().toImage();
    // The focus moves to another button of the same window. The window stays active, so the focus
    // is what differs between the two pictures.
    test::control<QPushButton>(window, "CmdDecode")->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(keyButton->hasFocus());
    EXPECT_NE(keyButton->grab().toImage(), focused) << "the focused button looks like any other";
}

TEST_F(frmMainTest, EnterInTheKeyBoxStartsANewLineAndRunsNoCommand) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* box = test::control<QPlainTextEdit>(window, "txtKeyHex");
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("AB"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("CD"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("AB\nCD"));
    EXPECT_TRUE(prompter.messages().empty());
    // In a dialog, Enter presses a default or auto-default button, so none of the four may be
    // either.
    for (const char* name : {"cmdOpen", "CmdGenerate2", "cmdEncode", "CmdDecode"}) {
        EXPECT_FALSE(test::control<QPushButton>(window, name)->isDefault()) << name;
        EXPECT_FALSE(test::control<QPushButton>(window, name)->autoDefault()) << name;
    }
}

}  // namespace
}  // namespace kestravon
