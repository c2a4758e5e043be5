// The recent databases list in the path box, kept in set.ini in the executable's folder, through the
// real window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <memory>
#include <optional>

#include "FakeOpenDialog.h"
#include "FakePrompter.h"
#include "StoredRecentList.h"
#include "TestFiles.h"
#include "WindowTestHelpers.h"
#include "frmMain.h"
#include "platform/FileCallHook.h"
#include "settings/InstalledCopy.h"
#include "settings/cInifile.h"

namespace kestravon {
namespace {

QString qText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

class RecentListTest : public ::testing::Test {
protected:
    // Points box at the new window's path box, so items() and expectList() look at the window
    // opened last. The pointer is valid only while that window lives: a test that closes it must
    // open another before using box again.
    std::unique_ptr<frmMain> openWindow() {
        auto window = std::make_unique<frmMain>(
            WindowServices{.prompter = &prompter, .executableFolder = home.path().u16string()});
        box = test::control<QComboBox>(*window, "cmbPath");
        return window;
    }

    // Returns the path of a file in the databases' folder and creates the file only if it is
    // missing, so a second call with the same name gives the same path. The three bytes are no
    // real database.
    QString database(const char* name) const {
        const auto path = files / name;
        if (!std::filesystem::exists(path)) test::writeBytes(path, {1, 2, 3});
        return qText(path);
    }

    // The ten entries as set.ini gives them back; "(none)" where a key is missing.
    QStringList stored() const {
        QStringList values;
        for (const std::u16string& value : test::storedRecentList(setIni)) {
            values << QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size()));
        }
        return values;
    }

    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        return texts;
    }

    // Pads the list with empty strings to ten entries and does not sort, so the caller must pass
    // the newest path first. {b, a} becomes b, a and eight empty strings.
    static QStringList newestFirst(QStringList paths) {
        while (paths.size() < 10) paths << QString();
        return paths;
    }

    // Checks that file and box agree. All ten keys must be in the file, the unused ones with an
    // empty value: a missing key would read as "(none)" and differ from the padding.
    void expectList(const QStringList& paths) const {
        EXPECT_EQ(stored(), newestFirst(paths));
        EXPECT_EQ(items(), newestFirst(paths));
        EXPECT_EQ(box->currentIndex(), 0);
        // value(0) gives an empty string for an empty list, where at(0) would be out of range.
        EXPECT_EQ(box->currentText(), paths.value(0));
    }

    // As the file dialog puts its result into the box.
    void assign(const QString& path) const { box->setEditText(path); }

    test::TemporaryFolder home;   // the executable's folder
    test::TemporaryFolder files;  // the databases
    const std::filesystem::path setIni = home / "set.ini";
    test::FakePrompter prompter;
    QComboBox* box = nullptr;
};

TEST_F(RecentListTest, TheFirstStartShowsTenEmptyItemsAndCreatesNoFile) {
    const auto window = openWindow();
    EXPECT_EQ(items(), newestFirst({}));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->currentText(), QString());
    EXPECT_FALSE(std::filesystem::exists(setIni));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(RecentListTest, AnUnreadableSetIniGivesTenEmptyItems) {
    // A folder with the file's name cannot be read as a file, whatever rights the test runs with.
    std::filesystem::create_directory(setIni);
    const auto window = openWindow();
    EXPECT_EQ(items(), newestFirst({}));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(RecentListTest, EachRecordingGoesToTheTopRepeatsIncluded) {
    const auto window = openWindow();
    const QString a = database("a.mdb"), b = database("b.mdb");
    assign(a);
    expectList({a});
    assign(b);
    expectList({b, a});
    // The older entry for a stays where it was and moves down with the rest, so the same path is
    // listed twice.
    assign(a);
    expectList({a, b, a});

    // The next start shows the same list.
    const auto again = openWindow();
    expectList({a, b, a});
}

TEST_F(RecentListTest, ElevenRecordingsKeepTheLastTenNewestFirst) {
    const auto window = openWindow();
    QStringList paths;
    // Records db0 to db10. Prepending puts db10 first and db0 last, and removing the last leaves
    // the ten from db10 down to db1.
    for (int i = 0; i < 11; ++i) {
        const QString path = database(("db" + std::to_string(i) + ".mdb").c_str());
        assign(path);
        paths.prepend(path);
    }
    paths.removeLast();
    expectList(paths);
}

TEST_F(RecentListTest, TypingRecordsTheTextWheneverItNamesAnOrdinaryFile) {
    const auto sub = files / "sub";
    std::filesystem::create_directory(sub);
    test::writeBytes(sub / "db.mdb", {1});
    const auto window = openWindow();
    assign(qText(sub));  // a folder without a trailing separator
    EXPECT_FALSE(std::filesystem::exists(setIni));

    box->lineEdit()->setFocus();
    // The text changes with each key, so every intermediate path is looked at too. "sub/" matches
    // db.mdb inside the folder, "sub/d" to "sub/db.md" match nothing, and "sub/db.mdb" matches the
    // file itself. That makes two recordings.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("/db.mdb"));
    // The folder with its trailing separator held a file and was recorded on the way.
    expectList({qText(sub / "db.mdb"), qText(sub) + "/"});
}

TEST_F(RecentListTest, AHiddenFileOrAFolderWithoutTrailingSeparatorIsNotRecorded) {
    // The hidden file is the only one in the folder, so the folder with its trailing separator and
    // the pattern "*.mdb" have nothing to match. With an ordinary file beside it both would be
    // recorded, as the tests before and after this one show.
    test::writeBytes(files / ".hidden.mdb", {1});
    const auto window = openWindow();
    for (const QString& text : {qText(files / ".hidden.mdb"), qText(files.path()), qText(files.path()) + "/",
                                qText(files / "missing.mdb"), qText(files / "*.mdb"), QString()}) {
        assign(text);
    }
    // Typed, the hidden file's name passes no match on the way either.
    assign(qText(files.path()) + "/");
    QTest::keyClicks(box->lineEdit(), QStringLiteral(".hidden.mdb"));
    EXPECT_FALSE(std::filesystem::exists(setIni));
    EXPECT_EQ(items(), newestFirst({}));
}

TEST_F(RecentListTest, AWildcardThatMatchesAFileIsRecordedAsTyped) {
    // Called only to create the file that the pattern has to match.
    database("a.mdb");
    const auto window = openWindow();
    assign(qText(files / "*.mdb"));
    expectList({qText(files / "*.mdb")});
}

TEST_F(RecentListTest, PickingAnItemRecordsNothing) {
    const QString a = database("a.mdb"), b = database("b.mdb");
    {
        // The first window fills the list and is closed at the end of the block, so the bytes read
        // next are the final state of the file to compare with.
        const auto first = openWindow();
        assign(a);
        assign(b);
    }
    const test::Bytes before = test::readBytes(setIni);
    const auto window = openWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QAbstractItemView* list = box->view();

    // From the drop-down list with the keyboard.
    box->showPopup();
    // Row 1 is a, because b was recorded last and stands in row 0.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->currentText(), a);

    // With the mouse, once the click that opened the list can no longer count as a pick.
    box->showPopup();
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->currentText(), b);

    // The current item again, after the text was edited.
    test::typePath(*window, QStringLiteral("edited"));
    box->showPopup();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(box->currentText(), b);

    // With the arrow keys in the closed box.
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(box->currentText(), a);
    QTest::keyClick(box->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(box->currentText(), b);

    // Both paths name existing files, so a pick treated like typed text would have recorded them
    // again. Equal bytes show that none of the picks, by list, mouse or arrow keys, rewrote the
    // list.
    EXPECT_EQ(test::readBytes(setIni), before);
    EXPECT_EQ(items(), newestFirst({b, a}));
}

TEST_F(RecentListTest, AStoredValueLongerThan254CharactersShowsCut) {
    // Of the 300 characters the first 254 are shown, both in the list and in the text field. The
    // entry after the long one must still come out whole.
    const std::string longValue(300, 'p');
    const std::string content = "[List]\r\n0=" + longValue + "\r\n1=short\r\n";
    test::writeBytes(setIni, test::Bytes(content.begin(), content.end()));
    const auto window = openWindow();
    EXPECT_EQ(box->itemText(0), QString(254, 'p'));
    EXPECT_EQ(box->itemText(1), QStringLiteral("short"));
    EXPECT_EQ(box->currentText(), QString(254, 'p'));
}

// The box keeps the recorded text: the commands use what the user chose, not the old entry "0".
TEST_F(RecentListTest, AFailedRecordingChangesNothingOnDiskAndShowsTheOldEntriesButKeepsTheText) {
    const QString a = database("a.mdb"), b = database("b.mdb");
    const auto window = openWindow();
    assign(a);
    const test::Bytes before = test::readBytes(setIni);

    enum class Refusal { ReadOnlyFile, FolderTakesNoNewFile };
    for (const Refusal refusal : {Refusal::ReadOnlyFile, Refusal::FolderTakesNoNewFile}) {
        SCOPED_TRACE(refusal == Refusal::ReadOnlyFile ? "read-only set.ini" : "no new file in the folder");
        std::optional<FileCallHookScope> folderRefused;
        if (refusal == Refusal::ReadOnlyFile) {
            ASSERT_EQ(::chmod(setIni.c_str(), 0444), 0);  // refused to root too
        } else {
            const std::string target = setIni.string();
            folderRefused.emplace([target](FileOperation operation, const std::string& path) {
                return operation == FileOperation::Open && path != target ? EACCES : 0;
            });
        }
        assign(b);
        folderRefused.reset();
        ::chmod(setIni.c_str(), 0644);
        EXPECT_EQ(test::readBytes(setIni), before);
        EXPECT_EQ(stored(), newestFirst({a}));
        EXPECT_EQ(items(), newestFirst({a}));
        EXPECT_EQ(box->currentText(), b);
        EXPECT_TRUE(prompter.messages().empty());
    }
}

// Run as root, an installed copy wrote its list into /usr/bin/set.ini, which removing the package left
// behind, and its first dialog opened in /usr/bin.
TEST(SettingsPlaceTest, AnInstalledCopyKeepsTheListForTheUserAndOpensInTheHomeFolderAPortableOneBesideItself) {
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "portable");
        test::TemporaryFolder scratch;
        const std::filesystem::path home = scratch / "home", config = scratch / "config";
        const std::filesystem::path portable = scratch / "program";
        for (const auto& folder : {home, config, portable}) std::filesystem::create_directory(folder);
        // The installed case names a real folder of the system, the first of the installation's
        // binary folders. The portable case stays inside the scratch folder.
        const std::filesystem::path program =
            installed ? std::filesystem::path(installationBinaryFolders().front()) : portable;
        // That system folder may hold a set.ini of its own, so its presence is noted before the
        // window runs. The check below compares with this instead of demanding that there is none.
        const bool hadSetIni = std::filesystem::exists(program / "set.ini");
        const std::filesystem::path database = scratch / "data" / "a.mdb";
        std::filesystem::create_directory(database.parent_path());
        test::writeBytes(database, {1});

        test::FakePrompter prompter;
        test::FakeOpenDialog dialog;
        // The user's folders are passed in, so the installed case works with the scratch folders
        // and not with those of whoever runs the test.
        frmMain window({.prompter = &prompter,
                        .executableFolder = program.u16string(),
                        .openDialog = &dialog,
                        .user = UserFolders{.configHome = config.string(), .home = home.string()}});
        // The answer has to be in place before the click, because the dialog is asked while the
        // click is being handled.
        dialog.chooseNext({.path = database.u16string(), .title = u"a.mdb"});
        test::click(window, "cmdOpen");
        ASSERT_EQ(dialog.shown().size(), 1u);
        // No database was chosen before, so this is the folder for a first opening: the home
        // folder when installed, the program's own folder when portable.
        EXPECT_EQ(dialog.last().lpstrInitialDir, (installed ? home : program).u16string());

        const std::filesystem::path setIni = installed ? config / "kestravon" / "set.ini" : program / "set.ini";
        cInifile ini;
        ini.Path(setIni.u16string());
        ini.Section(u"List");
        ini.Key(u"0");
        // Key "0" holds the newest entry, so the path chosen in the dialog must be there.
        EXPECT_EQ(ini.Value(), database.u16string());
        if (installed) {
            EXPECT_EQ(std::filesystem::exists(program / "set.ini"), hadSetIni) << "written into " << program;
            if (!hadSetIni) std::filesystem::remove(program / "set.ini");  // the system's folder as it was
        } else {
            // A portable copy must leave the user's configuration folder alone, so not even an
            // empty subfolder may appear.
            EXPECT_FALSE(std::filesystem::exists(config / "kestravon"));
        }
    }
}

TEST_F(RecentListTest, AProgramFolderOfAnyLettersKeepsTheListInItsOwnSetIni) {
    // Code page 1251 has no "é": through it the list would go into the set.ini of the folder "jose".
    const auto folder = home.path() / u"josé";
    const auto lookalike = home.path() / u"jose";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(lookalike);
    const QString a = database("a.mdb");
    const auto openWindowIn = [&] {
        auto window =
            std::make_unique<frmMain>(WindowServices{.prompter = &prompter, .executableFolder = folder.u16string()});
        box = test::control<QComboBox>(*window, "cmbPath");
        return window;
    };
    {
        const auto window = openWindowIn();
        assign(a);
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "set.ini"));
    const test::Bytes written = test::readBytes(folder / "set.ini");
    EXPECT_NE(std::string(written.begin(), written.end()).find("\n0=" + a.toStdString() + "\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(lookalike));
    const auto again = openWindowIn();
    EXPECT_EQ(items(), newestFirst({a}));
}

}  // namespace
}  // namespace kestravon
