// Protecting and unprotecting through the window's real buttons.
#include <gtest/gtest.h>

#include <QTest>

#include "FakePrompter.h"
#include "KeyVectors.h"
#include "TestFiles.h"
#include "WindowTestHelpers.h"
#include "frmMain.h"

namespace kestravon {
namespace {

// The vector's key is held as UTF-16, so it is copied with its explicit length; no terminator is
// relied on, and the returned QString owns its text.
QString keyText() {
    const std::u16string& text = test::keyVector("cyrillic-exact").keyText;
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

class HeadCommandsTest : public ::testing::Test {
protected:
    // Sets both boxes anew before each click, so a test may call it repeatedly with other paths
    // and keys. Messages are cleared just before the click, which makes the count of one belong to
    // this command alone.
    void run(const QString& path, const QString& key, const char* button) {
        test::typePath(window, path);
        test::typeKey(window, key);
        prompter.clear();
        test::click(window, button);
        ASSERT_EQ(prompter.messages().size(), 1u);
    }

    // The window's initializer uses the folder and the prompter, so both are declared before it.
    // Destruction runs in reverse, so the window goes first and its prompter pointer stays valid
    // for its whole life.
    test::TemporaryFolder folder;
    test::FakePrompter prompter;
    frmMain window{{.prompter = &prompter, .executableFolder = folder.path().u16string()}};
};

TEST_F(HeadCommandsTest, ProtectAndUnprotectRestoreARealDatabase) {
    const auto path = folder.copyOf("nwind.mdb");
    const test::Bytes original = test::readBytes(path);
    const QString pathText = QString::fromStdString(path.string());

    run(pathText, keyText(), "cmdEncode");
    EXPECT_EQ(prompter.last().text, QStringLiteral("Готово"));
    EXPECT_EQ(prompter.last().icon, Prompter::Icon::None);
    // The command rewrites the database in place, so the bytes are read again from the same path:
    // same size, other content.
    const test::Bytes protectedBytes = test::readBytes(path);
    EXPECT_EQ(protectedBytes.size(), original.size());
    EXPECT_NE(protectedBytes, original);

    run(pathText, keyText(), "CmdDecode");
    EXPECT_EQ(prompter.last().text, QStringLiteral("Готово"));
    EXPECT_EQ(test::readBytes(path), original);
}

TEST_F(HeadCommandsTest, AKeyWithATrailingLineBreakProtectsAsWithoutIt) {
    const auto withBreak = folder.copyOf("DateTestDatabase.mdb");
    const auto withoutBreak = folder / "copy.mdb";
    // Copied before either click, so both commands start from identical bytes and the line break
    // is the only difference left between them.
    std::filesystem::copy_file(withBreak, withoutBreak);

    run(QString::fromStdString(withBreak.string()), keyText() + "\n", "cmdEncode");
    run(QString::fromStdString(withoutBreak.string()), keyText(), "cmdEncode");
    EXPECT_EQ(test::readBytes(withBreak), test::readBytes(withoutBreak));
}

TEST_F(HeadCommandsTest, RefusedCommandsSayWhyAndLeaveTheFileAlone) {
    const auto path = folder.copyOf("nwind.mdb");
    const test::Bytes original = test::readBytes(path);
    const QString pathText = QString::fromStdString(path.string());
    const QString missing = QString::fromStdString((folder / "missing.mdb").string());
    const QString folderText = QString::fromStdString(folder.path().string());
    // Positions in the messages count from 1: replace(10, 1, "X") changes index 10, reported as
    // position 11, and the space of "00 11" at index 2 is reported as position 3.
    const struct {
        QString path;
        QString key;
        const char* button;
        QString expectedPart;
    } cases[] = {
        {pathText, keyText().replace(10, 1, "X"), "cmdEncode", "в позиции 11 стоит «X»"},
        {pathText, "00 11", "CmdDecode", "в позиции 3 стоит пробел"},
        {missing, keyText(), "cmdEncode", "не найден"},
        {folderText, keyText(), "CmdDecode", "это папка, а не файл"},
        {"", keyText(), "cmdEncode", "Не указан путь"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedPart.toStdString());
        run(c.path, c.key, c.button);
        EXPECT_TRUE(prompter.last().text.contains(c.expectedPart)) << prompter.last().text.toStdString();
        EXPECT_EQ(prompter.last().icon, Prompter::Icon::Critical);
        // Checked after every case, also those that name another path, so damage is pinned to the
        // case that did it.
        EXPECT_EQ(test::readBytes(path), original);
    }
    // Opening a missing file for writing could have created it, so the refusal must also leave no
    // new file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.mdb"));
}

}  // namespace
}  // namespace kestravon
