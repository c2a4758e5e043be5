// The open button: the dialog it asks for, where that dialog starts, and what becomes of its answer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

#include "FakeOpenDialog.h"
#include "FakePrompter.h"
#include "QtText.h"
#include "TestFiles.h"
#include "WindowTestHelpers.h"
#include "frmMain.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;

// Takes the path's narrow string as UTF-8 and turns it into the UTF-16 text that the window's
// services and the dialog's record use.
std::u16string textOf(const fs::path& path) { return fromUtf8(path.string()); }

class OpenCommandTest : public ::testing::Test {
protected:
    // Members are constructed before SetUp runs, so the window already exists when these files
    // appear. The data folder has to be created before the database can be written into it.
    void SetUp() override {
        test::writeBytes(executableFolder / "set.ini", {});
        fs::create_directories(dataFolder);
        test::writeBytes(database, {1});
    }

    // Clicks the open button and returns the folder in which the dialog opened.
    std::u16string openAndCancel() {
        dialog.cancelNext();
        test::click(window, "cmdOpen");
        // An absent folder comes back as "(null)", which keeps it apart from a folder that is
        // present but empty text.
        return dialog.last().lpstrInitialDir.value_or(u"(null)");
    }

    void openAndChoose(const fs::path& file) {
        // The answer is queued before the click, because the click itself runs the dialog and uses
        // it. As the real dialog does, the fake gives the full path and, as title, the bare file
        // name.
        dialog.chooseNext({.path = textOf(file), .title = textOf(file.filename())});
        test::click(window, "cmdOpen");
    }

    test::TemporaryFolder executableFolder;
    test::TemporaryFolder otherFolders;
    const fs::path dataFolder = otherFolders / "данные";
    const fs::path database = dataFolder / "база.mdb";
    test::FakePrompter prompter;
    test::FakeOpenDialog dialog;
    frmMain window{{.prompter = &prompter, .executableFolder = textOf(executableFolder.path()), .openDialog = &dialog}};
    QComboBox* pathBox = test::control<QComboBox>(window, "cmbPath");
};

TEST_F(OpenCommandTest, TheFirstDialogIsTheDatabaseDialogInTheExecutablesFolder) {
    openAndCancel();
    ASSERT_EQ(dialog.shown().size(), 1u);
    EXPECT_EQ(dialog.last(), test::databaseDialogRecord(textOf(executableFolder.path())));
}

TEST_F(OpenCommandTest, CancellingSaysSoAndLeavesThePathBoxAlone) {
    test::typePath(window, QStringLiteral("/keep/this.mdb"));
    // Attached after the typing, so the count below covers only what the cancelled dialog does.
    QSignalSpy textChanges(pathBox, &QComboBox::editTextChanged);
    openAndCancel();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Не выбрано ни одного файла"));
    EXPECT_EQ(prompter.last().icon, Prompter::Icon::Information);
    EXPECT_FALSE(prompter.last().question);
    EXPECT_EQ(pathBox->currentText(), QStringLiteral("/keep/this.mdb"));
    // Equal text alone would not reveal a rewrite with the same path; zero signals do.
    EXPECT_EQ(textChanges.count(), 0);
}

TEST_F(OpenCommandTest, TheChosenPathBecomesTheTextOfThePathBox) {
    QSignalSpy textChanges(pathBox, &QComboBox::editTextChanged);
    openAndChoose(database);
    EXPECT_EQ(pathBox->currentText(), fromU16(textOf(database)));
    // The first change is the assignment, which the recent list records; rebuilding the list after it
    // changes the text on the way and ends on the same path.
    ASSERT_GE(textChanges.count(), 1);
    // The first index picks the first signal, the second its only argument, the new text.
    EXPECT_EQ(textChanges.at(0).at(0).toString(), fromU16(textOf(database)));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(OpenCommandTest, TheNextDialogStartsInTheChosenFilesFolderWhileItHoldsAnOrdinaryFile) {
    openAndChoose(database);
    // The remembered folder ends with its separator, as ExtractPath leaves it, while
    // textOf(dataFolder) has none; hence the added slash. The executable's folder is expected
    // exactly as it was given.
    EXPECT_EQ(openAndCancel(), textOf(dataFolder) + u"/");
    EXPECT_EQ(openAndCancel(), textOf(dataFolder) + u"/");  // a cancelled dialog changes nothing

    // Only a hidden file and a folder left: back to the executable's folder.
    fs::remove(database);
    test::writeBytes(dataFolder / ".hidden", {1});
    fs::create_directories(dataFolder / "inner");
    EXPECT_EQ(openAndCancel(), textOf(executableFolder.path()));
}

TEST_F(OpenCommandTest, AFolderThatIsGoneSendsTheDialogBackToTheExecutablesFolder) {
    openAndChoose(database);
    // The choice is remembered first and its folder deleted afterwards, so the next click meets a
    // remembered folder that no longer exists.
    fs::remove_all(dataFolder);
    EXPECT_EQ(openAndCancel(), textOf(executableFolder.path()));
}

}  // namespace
}  // namespace kestravon
