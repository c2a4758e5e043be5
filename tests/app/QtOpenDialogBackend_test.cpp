// The open-file dialog on Qt's QFileDialog, driven as the user would drive it.
#include "QtOpenDialogBackend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <map>

#include "QtText.h"
#include "RealFileDialog.h"
#include "RussianQtTexts.h"
#include "TestFiles.h"
#include "modOpenFile.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;
using test::choose;
using test::whenTheDialogShows;

// What the user sees of the dialog.
struct Seen {
    QString title;
    QString folder;
    QStringList fileTypes;
    QString selectedFileType;
    QString fileName;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool modal = false;
    QWidget* owner = nullptr;
    QString defaultSuffix;
};

// Must be called while the dialog is open, before anything accepts or rejects it. The file type
// box and name field are looked up by the object names inside Qt's own dialog; if one is not
// found, its fields stay empty and the caller's comparison fails.
Seen look(QFileDialog& dialog) {
    Seen seen;
    seen.title = dialog.windowTitle();
    seen.folder = dialog.directory().absolutePath();
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < types->count(); ++i) seen.fileTypes << types->itemText(i);
        seen.selectedFileType = types->currentText();
    }
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) seen.fileName = name->text();
    seen.fileMode = dialog.fileMode();
    seen.modal = dialog.isModal();
    seen.owner = dialog.parentWidget();
    seen.defaultSuffix = dialog.defaultSuffix();
    return seen;
}

class QtOpenDialogBackendTest : public ::testing::Test {
protected:
    // The database dialog as the window asks for it.
    bool showDatabaseDialog(std::u16string& FileName, std::u16string* FileTitle = nullptr,
                            std::int32_t FilterIndex = 1) {
        return ShowOpenDialog(backend, FileName, FileTitle, nullptr, std::nullopt,
                              u"Файлы БД MS Access (*.mdb)|*.mdb;*.accdb|Все файлы (*.*)|*.*", FilterIndex,
                              fromUtf8(folder.path().string()), u"Укажите, где расположен файл БД");
    }

    QtOpenDialogBackend backend;
    test::TemporaryFolder folder;
};

TEST_F(QtOpenDialogBackendTest, ShowsTheDialogAsAskedAndGivesBackTheChosenFile) {
    const fs::path database = folder / "база.mdb";
    test::writeBytes(database, {1});
    // Browsing in a file dialog can change the process's current folder, so it is noted beforehand
    // and compared at the end.
    const QString currentFolder = QDir::currentPath();
    Seen seen;
    // Set up before the blocking call, to run while the dialog is open. The look comes first
    // because choosing a file ends the dialog.
    whenTheDialogShows([&](QFileDialog& dialog) {
        seen = look(dialog);
        choose(dialog, database);
    });

    // FileName works both ways: this text is offered in the dialog's name field, and the chosen
    // full path replaces it.
    std::u16string FileName = u"report.mdb";
    std::u16string FileTitle;
    ASSERT_TRUE(showDatabaseDialog(FileName, &FileTitle));

    EXPECT_EQ(seen.title, QStringLiteral("Укажите, где расположен файл БД"));
    EXPECT_EQ(seen.folder, fromFileSystemPath(folder.path().string()));
    EXPECT_EQ(seen.fileTypes, (QStringList{"Файлы БД MS Access (*.mdb)", "Все файлы (*.*)"}));
    EXPECT_EQ(seen.selectedFileType, QStringLiteral("Файлы БД MS Access (*.mdb)"));
    EXPECT_EQ(seen.fileName, QStringLiteral("report.mdb"));
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
    EXPECT_TRUE(seen.modal);
    // The helper passes no owner, and the dialog is still modal.
    EXPECT_EQ(seen.owner, nullptr);

    EXPECT_EQ(FileName, fromUtf8(database.string()));
    EXPECT_EQ(FileTitle, u"база.mdb");
    EXPECT_EQ(QDir::currentPath(), currentFolder);
}

// The dialog said "Look in", "File name", "Open" and "Cancel" around Russian file types and title.
TEST_F(QtOpenDialogBackendTest, TheDialogsOwnTextsAreRussian) {
    const test::RussianQtTexts russian;
    ASSERT_TRUE(russian.installed()) << "Qt's Russian translations (qt6-translations-l10n) are missing";
    QStringList texts;
    whenTheDialogShows([&](QFileDialog& dialog) {
        // The labels are read in this order, followed by Open and Cancel, and the expected list
        // follows the same order.
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            texts << dialog.findChild<QLabel*>(QString::fromLatin1(label))->text();
        }
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        texts << buttons->button(QDialogButtonBox::Open)->text() << buttons->button(QDialogButtonBox::Cancel)->text();
        // Rejecting comes last, after the texts are copied, and lets the blocked call below
        // return.
        dialog.reject();
    });
    std::u16string FileName;
    showDatabaseDialog(FileName);
    EXPECT_EQ(texts, (QStringList{"Перейти к:", "&Имя файла:", "Типы файлов:", "&Открыть", "Отмена"}));
}

// Under a locale that is not Russian (the window's tests run in English) the dialog still shows a folder's
// type, a file's size and the dates as Russian does, in columns wide enough for them.
TEST_F(QtOpenDialogBackendTest, SizesDatesAndTypesAreRussianAndWhole) {
    const test::RussianQtTexts russian;
    ASSERT_TRUE(russian.installed()) << "Qt's Russian translations (qt6-translations-l10n) are missing";
    fs::create_directory(folder / "архив");
    test::writeBytes(folder / "small.mdb", test::patternBytes(512));
    test::writeBytes(folder / "large.mdb", test::patternBytes(5000));
    const QLocale inRussian(QLocale::Russian, QLocale::Russia);
    std::map<std::string, std::vector<std::string>> rows;  // by name: size, type, date
    QStringList cut;
    whenTheDialogShows([&](QFileDialog& dialog) {
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // Until the folder is read and the columns are laid out.
        const bool ready = QTest::qWaitFor([&] {
            const QModelIndex root = view->rootIndex();
            if (view->model()->rowCount(root) != 3) return false;
            for (int row = 0; row < 3; ++row) {
                if (view->model()->index(row, 3, root).data().toString().isEmpty()) return false;
            }
            return view->header()->sectionSize(2) >= view->fontMetrics().horizontalAdvance(QStringLiteral("Папка"));
        });
        EXPECT_TRUE(ready);
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            std::vector<std::string> columns;
            for (int column = 1; column < 4; ++column) {
                const QString text = view->model()->index(row, column, root).data().toString();
                columns.push_back(text.toStdString());
                if (view->fontMetrics().horizontalAdvance(text) > view->header()->sectionSize(column)) cut << text;
            }
            rows[view->model()->index(row, 0, root).data().toString().toStdString()] = columns;
        }
        // The list shows every column whole, within the dialog.
        EXPECT_LE(view->header()->length(), view->viewport()->width());
        dialog.reject();
    });
    std::u16string FileName;
    showDatabaseDialog(FileName, nullptr, 2);
    const auto dateOf = [&](const char* name) {
        return inRussian
            .toString(QFileInfo(fromFileSystemPath((folder / name).string())).lastModified(), QLocale::ShortFormat)
            .toStdString();
    };
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows["архив"][1], "Папка");
    EXPECT_EQ(rows["архив"][2], dateOf("архив"));
    EXPECT_EQ(rows["small.mdb"][0], "512 байт");
    EXPECT_EQ(rows["large.mdb"][0], "4,9 КБ");
    EXPECT_EQ(rows["large.mdb"][2], dateOf("large.mdb"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
}

// The first file type, whose text names .mdb, lists the Access databases of either kind, and nothing else.
TEST_F(QtOpenDialogBackendTest, TheDatabaseFileTypeListsMdbAndAccdbFiles) {
    for (const char* name : {"old.mdb", "new.accdb", "notes.txt"}) test::writeBytes(folder / name, {1});
    QStringList listed;
    whenTheDialogShows([&](QFileDialog& dialog) {
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 2; }));
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        dialog.reject();
    });
    std::u16string FileName;
    showDatabaseDialog(FileName);
    listed.sort();
    EXPECT_EQ(listed.join(u' ').toStdString(), "new.accdb old.mdb");
}

TEST_F(QtOpenDialogBackendTest, TheFilterIndexSelectsItsPairAndAnIndexOutOfRangeTheFirst) {
    // With two pairs, 2 selects the second; 0 and 3 lie just outside the range 1 to 2 on either
    // side and fall back to the first.
    const struct {
        std::int32_t index;
        const char* selected;
    } cases[] = {{2, "Все файлы (*.*)"}, {0, "Файлы БД MS Access (*.mdb)"}, {3, "Файлы БД MS Access (*.mdb)"}};
    for (const auto& c : cases) {
        // New for each case, so a dialog that never appeared would leave it empty rather than hold
        // the previous case's answer.
        QString selected;
        whenTheDialogShows([&](QFileDialog& dialog) {
            selected = look(dialog).selectedFileType;
            dialog.reject();
        });
        std::u16string FileName;
        showDatabaseDialog(FileName, nullptr, c.index);
        EXPECT_EQ(selected, QString::fromUtf8(c.selected)) << c.index;
    }
}

TEST_F(QtOpenDialogBackendTest, AllFilesMeansEveryFileNotOnlyNamesWithADot) {
    QStringList filters;
    whenTheDialogShows([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        dialog.reject();
    });
    std::u16string FileName;
    showDatabaseDialog(FileName);
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].endsWith(QStringLiteral("(*.mdb *.accdb)"))) << filters[0].toStdString();
    EXPECT_TRUE(filters[1].endsWith(QStringLiteral("(*)"))) << filters[1].toStdString();
}

TEST_F(QtOpenDialogBackendTest, CancellingGivesNoFile) {
    whenTheDialogShows([](QFileDialog& dialog) { dialog.reject(); });
    std::u16string FileName = u"report.mdb";
    EXPECT_FALSE(showDatabaseDialog(FileName));
    // The offered name is cleared on cancelling, so a caller cannot mistake it for a chosen file.
    EXPECT_EQ(FileName, u"");
}

// A file whose whole path is exactly `length` bytes long, in folders of the temporary folder.
fs::path fileWithPathLength(const fs::path& base, std::size_t length) {
    fs::path folder = base;
    const std::string fileName = "f.mdb";
    while (folder.string().size() + 1 + fileName.size() < length) {
        // The bytes still to be filled by folders, each costing its name plus one separator. With
        // a base of 30 bytes and a length of 259, 223 are missing: a 100-letter folder uses 101,
        // leaving 122, and a 121-letter folder uses those up. The path is then 253 + 1 + 5 = 259
        // bytes.
        const std::size_t missing = length - folder.string().size() - 1 - fileName.size();
        // Each folder adds its name and a separator; a long way goes in steps that never leave 1 byte.
        const std::size_t name = missing > 201 ? 100 : missing - 1;
        // A folder name cannot be empty, so at least one letter is added even if a single byte is
        // missing; the path then comes out one too long, which the caller's length assertion
        // catches.
        folder /= std::string(std::max<std::size_t>(name, 1), 'd');
    }
    fs::create_directories(folder);
    const fs::path file = folder / fileName;
    test::writeBytes(file, {1});
    return file;
}

TEST_F(QtOpenDialogBackendTest, APathThatDoesNotFitTheBufferGivesNoFile) {
    // The buffer of 260 units also has to hold the terminating null, so 259 is the longest path
    // that fits and 260 the first that does not.
    const struct {
        std::size_t length;
        bool fits;
    } cases[] = {{259, true}, {260, false}, {300, false}};
    for (const auto& c : cases) {
        // Each length gets its own subfolder, which keeps the generated folder chains apart.
        const fs::path file = fileWithPathLength(folder.path() / std::to_string(c.length), c.length);
        ASSERT_EQ(file.string().size(), c.length);
        whenTheDialogShows([&](QFileDialog& dialog) { choose(dialog, file); });
        std::u16string FileName;
        EXPECT_EQ(showDatabaseDialog(FileName), c.fits) << c.length;
        // A path that is too long gives empty text, not its first 259 characters, which could name
        // something else.
        EXPECT_EQ(FileName, c.fits ? fromUtf8(file.string()) : u"") << c.length;
    }
}

// Code page 1251 would give "cafe.mdb" for "café.mdb" (the name of another file) and "??.mdb" for
// "文件.mdb" (that of none): the name comes back as it is.
TEST_F(QtOpenDialogBackendTest, ANameInAnyLanguageComesBackAsItIs) {
    for (const char* name : {"café.mdb", "文件.mdb", "Umsätze 2024.mdb"}) {
        const fs::path file = folder / name;
        test::writeBytes(file, {1});
        // The unaccented twin really exists, so a name converted to its nearest match would point
        // at a real file and not merely fail to open.
        test::writeBytes(folder / "cafe.mdb", {2});
        whenTheDialogShows([&](QFileDialog& dialog) { choose(dialog, file); });
        std::u16string FileName;
        std::u16string FileTitle;
        EXPECT_TRUE(showDatabaseDialog(FileName, &FileTitle)) << name;
        EXPECT_EQ(FileName, fromUtf8(file.string()));
        EXPECT_EQ(FileTitle, fromUtf8(name));
    }
}

// The buffer holds 260 units whatever their bytes on the disk: a path of 259 Cyrillic letters, twice as
// many bytes, still fits.
TEST_F(QtOpenDialogBackendTest, TheBufferCountsUnitsRatherThanBytes) {
    const struct {
        std::size_t length;
        bool fits;
    } cases[] = {{259, true}, {260, false}};
    for (const auto& c : cases) {
        fs::path file = folder / std::to_string(c.length);
        const auto units = [](const fs::path& path) { return fromUtf8(path.string()).size(); };
        // The units left for everything below the case's folder, less one for the separator that
        // joins them.
        const std::size_t nameLength = c.length - units(file) - 1;
        fs::create_directories(file);
        std::u16string name;
        // The last four units are kept for ".mdb". A slash at every hundredth place limits a
        // folder to 99 letters, 198 bytes in UTF-8, below the usual limit of 255 bytes per name.
        // With a nameLength of 228 the loop adds 224 units, with slashes at 99 and 199, and the
        // suffix completes it.
        for (std::size_t i = 0; i + 4 < nameLength; ++i) name += i % 100 == 99 ? u'/' : u'ж';
        name += u".mdb";
        file /= fs::path(toUtf8(name));
        // The generated name contains slashes, so its folders must exist before the file can be
        // written.
        fs::create_directories(file.parent_path());
        test::writeBytes(file, {1});
        ASSERT_EQ(units(file), c.length);
        // Confirms that the case separates the two measures: over 400 bytes on the disk, yet only
        // 259 or 260 units.
        ASSERT_GT(file.string().size(), 400u);
        whenTheDialogShows([&](QFileDialog& dialog) { choose(dialog, file); });
        std::u16string FileName;
        EXPECT_EQ(showDatabaseDialog(FileName), c.fits) << c.length;
        EXPECT_EQ(FileName, c.fits ? fromUtf8(file.string()) : u"") << c.length;
    }
}

TEST_F(QtOpenDialogBackendTest, OwnerDefaultExtensionAndFlagsWithoutFileMustExist) {
    QWidget owner;
    owner.show();
    Seen seen;
    whenTheDialogShows([&](QFileDialog& dialog) {
        seen = look(dialog);
        dialog.reject();
    });
    std::u16string FileName;
    // Passing flags of zero leaves out the demand for an existing file, so the dialog is in
    // AnyFile mode; with no flags passed at all, the first test gets ExistingFile.
    std::int32_t Flags = 0;
    ShowOpenDialog(backend, FileName, nullptr, &Flags, static_cast<WindowHandle>(owner.winId()), kAllFilesFilter, 1,
                   std::nullopt, std::nullopt, u"mdb");
    // The owner was passed as a window handle, so this shows that the handle was traced back to
    // the very same widget.
    EXPECT_EQ(seen.owner, &owner);
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("mdb"));
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(seen.fileTypes, QStringList{"Все файлы (*.*)"});
}

}  // namespace
}  // namespace kestravon
