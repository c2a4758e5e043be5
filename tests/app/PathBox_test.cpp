// The path box through the real window: whatever set.ini can or cannot give back, the commands change
// exactly the file whose path the user typed, pasted or chose, in any language.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "EditTextWatcher.h"
#include "FakeOpenDialog.h"
#include "FakePrompter.h"
#include "KeyVectors.h"
#include "QtText.h"
#include "RealFileDialog.h"
#include "TestFiles.h"
#include "WindowTestHelpers.h"
#include "frmMain.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

QString qText(const fs::path& path) { return QString::fromStdString(path.string()); }

QString keyText() {
    const std::u16string& text = test::keyVector("cyrillic-exact").keyText;
    return fromU16(text);
}

// A name below the folder that makes the file's whole path exactly `length` characters long: folders of
// 100 characters, then the file's own name.
std::string nameForPathLength(const fs::path& folder, std::size_t length) {
    std::string name;
    std::size_t remaining = length - folder.string().size();  // the separator before the name included
    for (; remaining > 1 + 100 + 6; remaining -= 101) name += std::string(100, 'd') + "/";
    return name + std::string(remaining - 1 - 4, 'n') + ".mdb";
}

class PathBoxTest : public ::testing::Test {
protected:
    void SetUp() override { openWindow(&fakeDialog); }

    void TearDown() override {
        QApplication::clipboard()->clear();
        ::chmod(setIni.c_str(), 0644);
    }

    // The window with this dialog; Qt's own when it is null.
    void openWindow(OpenDialogBackend* dialog) {
        window = std::make_unique<frmMain>(WindowServices{
            .prompter = &prompter, .executableFolder = fromUtf8(program.path().string()), .openDialog = dialog});
        box = test::control<QComboBox>(*window, "cmbPath");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A copy of a real database under this name (UTF-8, with folders) in the databases' folder.
    fs::path database(const std::string& name) const {
        const fs::path path = files.path() / fs::path(reinterpret_cast<const char8_t*>(name.c_str()));
        fs::create_directories(path.parent_path());
        fs::copy_file(test::testDataPath("nwind.mdb"), path, fs::copy_options::overwrite_existing);
        return path;
    }

    // As the user pastes: the clipboard's text in place of the box's whole text, with Ctrl+V.
    void paste(const QString& text) const {
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    }

    // Key by key, letters of any language included.
    void typeByHand(const QString& text) const {
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        for (const QChar character : text) {
            QTest::sendKeyEvent(QTest::Click, box->lineEdit(), Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }

    // Presses the button with the key in its box; returns the one message that the click showed.
    QString press(const char* button) {
        test::typeKey(*window, keyText());
        prompter.clear();
        test::click(*window, button);
        EXPECT_EQ(prompter.messages().size(), 1u);
        return prompter.messages().empty() ? QString() : prompter.last().text;
    }

    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        return texts;
    }

    test::TemporaryFolder program;  // the executable's folder, where set.ini lies
    test::TemporaryFolder files;
    const fs::path setIni = program / "set.ini";
    test::FakePrompter prompter;
    test::FakeOpenDialog fakeDialog;
    std::unique_ptr<frmMain> window;
    QComboBox* box = nullptr;
};

// With set.ini read-only the rebuilt list gave back the old entry "0", and "шифровать" enciphered that
// older database with "Готово" while the pasted one stayed as it was.
TEST_F(PathBoxTest, WhenSetIniCannotBeWrittenThePastedOrTypedFileIsTheOneChanged) {
    const fs::path older = database("older/nwind.mdb");
    const fs::path pasted = database("pasted/nwind.mdb");
    const Bytes original = test::readBytes(older);
    box->setEditText(qText(older));  // recorded as entry "0"
    ASSERT_EQ(box->itemText(0), qText(older));
    const Bytes setIniBefore = test::readBytes(setIni);
    ASSERT_EQ(::chmod(setIni.c_str(), 0444), 0);  // read-only also for root

    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed by hand" : "pasted");
        QSignalSpy changes(box->findChild<EditTextWatcher*>(), &EditTextWatcher::edited);
        typed ? typeByHand(qText(pasted)) : paste(qText(pasted));
        EXPECT_EQ(box->currentText(), qText(pasted));
        // Putting the text back is no edit of the user's: the change handler ran for the paste alone.
        if (!typed) {
            EXPECT_EQ(changes.count(), 1);
        }
        EXPECT_EQ(items().value(0), qText(older)) << "the list shows what set.ini holds";
        EXPECT_EQ(test::readBytes(setIni), setIniBefore);

        EXPECT_EQ(press("cmdEncode"), QStringLiteral("Готово"));
        EXPECT_EQ(test::readBytes(older), original);
        EXPECT_NE(test::readBytes(pasted), original);
        EXPECT_EQ(press("CmdDecode"), QStringLiteral("Готово"));
        EXPECT_EQ(test::readBytes(pasted), original);
    }
}

TEST_F(PathBoxTest, RecordingKeepsTheTextAndWhereTheUserIsTyping) {
    const fs::path file = database("a/nwind.mdb");
    typeByHand(qText(file));
    EXPECT_EQ(items().value(0), qText(file));
    // Going back to change one letter of a recorded path: the cursor stays where the user types.
    box->lineEdit()->setCursorPosition(static_cast<int>(qText(file).indexOf(QStringLiteral("/nwind"))));
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(box->lineEdit(), QStringLiteral("a"));
    EXPECT_EQ(box->currentText(), qText(file));
    EXPECT_EQ(box->lineEdit()->cursorPosition(), qText(file).indexOf(QStringLiteral("/nwind")));
    EXPECT_EQ(items().mid(0, 2), (QStringList{qText(file), qText(file)}));
}

// Code page 1251 has no "ä": set.ini would give back "Umsatze", the name of another file, which was then
// enciphered with "Готово". Such a name is not recorded, and only the named file changes.
TEST_F(PathBoxTest, ANameOutsideTheCodePageChangesOnlyItselfNotItsBestFitTwin) {
    const std::string names[] = {"Umsätze.mdb", "données/café.mdb", "数据/数据.mdb"};
    const std::string twins[] = {"Umsatze.mdb", "donnees/cafe.mdb", "\?\?/\?\?.mdb"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        const fs::path named = database(names[i]);
        const fs::path twin = database(twins[i]);
        const Bytes original = test::readBytes(named);
        for (const bool typed : {false, true}) {
            typed ? typeByHand(qText(named)) : paste(qText(named));
            EXPECT_EQ(box->currentText(), qText(named));
            // Typing records the folders on the way that hold a file, as any typed text that names one.
            EXPECT_FALSE(items().contains(qText(named)) || items().contains(qText(twin))) << "recorded";

            EXPECT_EQ(press("cmdEncode"), QStringLiteral("Готово"));
            EXPECT_NE(test::readBytes(named), original);
            EXPECT_EQ(test::readBytes(twin), original);
            EXPECT_EQ(press("CmdDecode"), QStringLiteral("Готово"));
            EXPECT_EQ(test::readBytes(named), original);
        }
    }
}

// The real file dialog answered "Не выбрано ни одного файла" for such a name.
TEST_F(PathBoxTest, ANameOutsideTheCodePageChosenInTheRealDialogIsTheOneChanged) {
    openWindow(nullptr);
    const fs::path named = database("Umsätze/数据 é.mdb");
    const fs::path twin = database("Umsatze/\?\? e.mdb");
    const Bytes original = test::readBytes(named);
    test::whenTheDialogShows([&](QFileDialog& fileDialog) { test::choose(fileDialog, named); });
    test::click(*window, "cmdOpen");
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(box->currentText(), qText(named));

    EXPECT_EQ(press("cmdEncode"), QStringLiteral("Готово"));
    EXPECT_NE(test::readBytes(named), original);
    EXPECT_EQ(test::readBytes(twin), original);
    EXPECT_EQ(press("CmdDecode"), QStringLiteral("Готово"));
    EXPECT_EQ(test::readBytes(named), original);
}

// A path of more than 254 characters came back from set.ini cut, and was then "not found".
TEST_F(PathBoxTest, APathLongerThanSetIniGivesBackIsNotRecordedAndIsTheOneChanged) {
    const struct {
        std::size_t length;
        bool recorded;
    } cases[] = {{254, true}, {255, false}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const fs::path folder = files / std::to_string(c.length);
        const fs::path file = database(std::to_string(c.length) + "/" + nameForPathLength(folder, c.length));
        ASSERT_EQ(file.string().size(), c.length);
        const Bytes original = test::readBytes(file);
        fs::remove(setIni);

        paste(qText(file));
        EXPECT_EQ(box->currentText(), qText(file));
        EXPECT_EQ(fs::exists(setIni), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(items().value(0), qText(file));
        } else {
            EXPECT_FALSE(items().contains(qText(file).left(254))) << "recorded cut";
        }
        EXPECT_EQ(press("cmdEncode"), QStringLiteral("Готово"));
        EXPECT_NE(test::readBytes(file), original);
    }
}

// Pasted with its line break, a path looked right but was "not found", the message's closing quote on
// the next line.
TEST_F(PathBoxTest, LineBreaksOfPastedTextAreRemoved) {
    const fs::path file = database("pasted/nwind.mdb");
    const Bytes original = test::readBytes(file);
    const QString path = qText(file);
    const int slash = static_cast<int>(path.lastIndexOf(u'/'));
    for (const QString& pasted :
         {path + "\n", path + "\r\n", "\r\n" + path, path.left(slash) + "\n" + path.mid(slash), path + QChar(0x2028)}) {
        SCOPED_TRACE(pasted.toStdString());
        paste(pasted);
        EXPECT_EQ(box->currentText(), path);
        EXPECT_EQ(items().value(0), path);
        EXPECT_EQ(press("cmdEncode"), QStringLiteral("Готово"));
        EXPECT_EQ(press("CmdDecode"), QStringLiteral("Готово"));
        EXPECT_EQ(test::readBytes(file), original);
    }
}

// A file name may hold a line break where the file system allows it; chosen in the dialog, it names
// that file, and a message shows the break rather than breaking its line.
TEST_F(PathBoxTest, AChosenNameKeepsItsLineBreakAndMessagesShowIt) {
    const fs::path file = database("chosen/two\nlines.mdb");
    const Bytes original = test::readBytes(file);
    fakeDialog.chooseNext({.path = fromUtf8(file.string()), .title = u"two\nlines.mdb"});
    test::click(*window, "cmdOpen");
    EXPECT_EQ(box->currentText(), qText(file));
    EXPECT_EQ(press("cmdEncode"), QStringLiteral("Готово"));
    EXPECT_NE(test::readBytes(file), original);

    const fs::path missing = files / "chosen" / "missing.mdb\n";
    fakeDialog.chooseNext({.path = fromUtf8(missing.string()), .title = u"missing.mdb\n"});
    test::click(*window, "cmdOpen");
    const QString message = press("cmdEncode");
    const QString shown = qText(files / "chosen" / "missing.mdb") + "<U+000A>» не найден";
    EXPECT_TRUE(message.contains(shown)) << message.toStdString();
    EXPECT_FALSE(message.contains(u'\n')) << message.toStdString();
}

}  // namespace
}  // namespace kestravon
