// The key button, clicked in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <set>

#include "FakePrompter.h"
#include "FixedRandomSource.h"
#include "QtText.h"
#include "TestFiles.h"
#include "WindowTestHelpers.h"
#include "frmMain.h"
#include "platform/cp1251.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/KeyGeneration.h"

namespace kestravon {
namespace {

class GenerateKeyTest : public ::testing::Test {
protected:
    QString keyBoxText() { return test::control<QPlainTextEdit>(window, "txtKeyHex")->toPlainText(); }

    QString generate() {
        test::click(window, "CmdGenerate2");
        return keyBoxText();
    }

    // The window is built from the folder and the prompter, so both are declared before it and
    // outlive it.
    test::TemporaryFolder home;  // where the window keeps its set.ini
    test::FakePrompter prompter;
    frmMain window{{.prompter = &prompter, .executableFolder = home.path().u16string()}};
};

// The old text holds Cyrillic letters and a line break, so leftovers of it would fail the digit
// check. The length comes from 256 key units of four hex digits each.
TEST_F(GenerateKeyTest, AClickReplacesTheKeyBoxWithOneThousandAndTwentyFourHexDigits) {
    test::typeKey(window, QStringLiteral("старый ключ\nABC"));
    const QString key = generate();

    ASSERT_EQ(key.size(), 1024);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](QChar digit) {
        return (digit >= u'0' && digit <= u'9') || (digit >= u'A' && digit <= u'F');
    })) << key.toStdString();
    // Steps by two to look at whole bytes: "1001" passes as 10 and 01, although it has two zeros
    // side by side.
    for (qsizetype i = 0; i < key.size(); i += 2) EXPECT_NE(key.mid(i, 2), QStringLiteral("00")) << "at " << i;
    EXPECT_TRUE(prompter.messages().empty());
}

// Reads the box back through the same function that turns hex text into a key string: 1024 digits
// at four per unit give 256 units.
TEST_F(GenerateKeyTest, TheKeyReadsBackToUnitsOfTheSetAndItsKeyBytesHoldNoQuestionMark) {
    const std::set<char16_t> allowed(kKeyUnits.begin(), kKeyUnits.end());
    const std::u16string keyString = HexKeyToString(toU16(generate()));
    ASSERT_EQ(keyString.size(), 256u);
    for (const char16_t unit : keyString) EXPECT_TRUE(allowed.contains(unit)) << std::hex << unsigned(unit);
    EXPECT_EQ(cp1251::toBytes(keyString).find('?'), std::string::npos);
}

// The fixture passes no random source, so this runs on the window's own one.
TEST_F(GenerateKeyTest, TwoClicksGiveDifferentKeys) {
    const QString first = generate();
    EXPECT_NE(generate(), first);
}

// The window has no button to save the key: the user selects the key box's text and copies it.
TEST_F(GenerateKeyTest, CtrlAAndCtrlCInTheKeyBoxCopyTheWholeKey) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString key = generate();
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    auto* box = test::control<QPlainTextEdit>(window, "txtKeyHex");
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), key);
    EXPECT_EQ(keyBoxText(), key);
}

// The generated key stays in the box for both clicks, so the second one undoes the first. The
// messages are not cleared in between, hence one and then two; a question would add to the count
// and, with no answer queued, get No.
TEST_F(GenerateKeyTest, AGeneratedKeyProtectsAndUnprotectsADatabase) {
    test::TemporaryFolder folder;
    const auto path = folder.copyOf("nwind.mdb");
    const test::Bytes original = test::readBytes(path);
    test::typePath(window, fromFileSystemPath(path.string()));
    generate();

    test::click(window, "cmdEncode");
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Готово"));
    const test::Bytes protectedBytes = test::readBytes(path);
    EXPECT_EQ(protectedBytes.size(), original.size());
    EXPECT_NE(protectedBytes, original);

    test::click(window, "CmdDecode");
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Готово"));
    EXPECT_EQ(test::readBytes(path), original);
}

TEST(GenerateKeyWithAGivenSource, FixedBytesShowAKnownKey) {
    test::FixedRandomSource random(std::vector<std::uint8_t>(256, 0x05));  // unit 5: U+0406
    test::TemporaryFolder home;
    test::FakePrompter prompter;
    frmMain window{{.prompter = &prompter, .executableFolder = home.path().u16string(), .random = &random}};
    test::click(window, "CmdGenerate2");
    EXPECT_EQ(test::control<QPlainTextEdit>(window, "txtKeyHex")->toPlainText(), QStringLiteral("0604").repeated(256));
}

TEST(GenerateKeyWithAGivenSource, ASourceThatFailsLeavesTheKeyBoxAsItWasAndSaysWhy) {
    test::FailingRandomSource random(EIO);
    test::TemporaryFolder home;
    test::FakePrompter prompter;
    frmMain window{{.prompter = &prompter, .executableFolder = home.path().u16string(), .random = &random}};
    test::typeKey(window, QStringLiteral("ABCD"));
    test::click(window, "CmdGenerate2");
    EXPECT_EQ(test::control<QPlainTextEdit>(window, "txtKeyHex")->toPlainText(), QStringLiteral("ABCD"));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(prompter.last().text.startsWith(QStringLiteral("Не удалось создать ключ")))
        << prompter.last().text.toStdString();
    EXPECT_TRUE(prompter.last().text.contains(QStringLiteral("ошибка ввода-вывода")));
    EXPECT_EQ(prompter.last().icon, Prompter::Icon::Critical);
}

}  // namespace
}  // namespace kestravon
