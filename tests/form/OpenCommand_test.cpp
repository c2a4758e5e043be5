// The open button as the form runs it: the dialog it asks for, where that dialog starts, and what becomes
// of its answer.
#include <gtest/gtest.h>

#include "FormFixture.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;

class OpenCommandFormTest : public test::FormFixture {
protected:
    // Clicks the open button, cancels the dialog and returns the folder in which it opened.
    std::u16string openAndCancel() {
        dialog.cancelNext();
        form->cmdOpen_Click();
        return dialog.last().lpstrInitialDir.value_or(u"(null)");
    }

    void openAndChoose(const fs::path& file) {
        dialog.chooseNext({.path = file.u16string(), .title = file.filename().u16string()});
        form->cmdOpen_Click();
    }

    const fs::path dataFolder = files.path() / test::pathFromUtf8("данные");
    const fs::path chosen = database("данные/база.mdb");
    const std::u16string separator = std::u16string(1, kFolderSeparator);
};

TEST_F(OpenCommandFormTest, TheFirstDialogIsTheDatabaseDialogInTheExecutablesFolder) {
    openAndCancel();
    ASSERT_EQ(dialog.shown().size(), 1u);
    EXPECT_EQ(dialog.last(), test::databaseDialogRecord(program.path().u16string()));
}

TEST_F(OpenCommandFormTest, CancellingSaysSoAndLeavesThePathBoxAndTheListAlone) {
    view->typePath(u"keep this.mdb");
    openAndCancel();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.last().text, u"Не выбрано ни одного файла");
    EXPECT_EQ(prompter.last().icon, Prompter::Icon::Information);
    EXPECT_FALSE(prompter.last().question);
    EXPECT_EQ(view->pathText(), u"keep this.mdb");
    EXPECT_EQ(view->changes(), 1);
    EXPECT_FALSE(fs::exists(setIni));
}

TEST_F(OpenCommandFormTest, TheChosenPathBecomesTheBoxsTextAndTheNewestEntry) {
    openAndChoose(chosen);
    EXPECT_EQ(view->pathText(), chosen.u16string());
    EXPECT_EQ(view->items().front(), chosen.u16string());
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(OpenCommandFormTest, TheNextDialogStartsInTheChosenFilesFolderWhileItHoldsAnOrdinaryFile) {
    openAndChoose(chosen);
    EXPECT_EQ(openAndCancel(), dataFolder.u16string() + separator);
    EXPECT_EQ(openAndCancel(), dataFolder.u16string() + separator);  // a cancelled dialog changes nothing

    fs::remove(chosen);
    fs::create_directories(dataFolder / "inner");
    EXPECT_EQ(openAndCancel(), program.path().u16string());

    openAndChoose(database("данные/база.mdb"));
    fs::remove_all(dataFolder);
    EXPECT_EQ(openAndCancel(), program.path().u16string());
}

TEST(ExtractPath, TheFolderPartUpToTheLastSeparator) {
    const struct {
        std::u16string path;
        char16_t separator;
        std::u16string folder;
    } cases[] = {
        {u"C:\\db\\a.mdb", u'\\', u"C:\\db\\"},
        {u"C:\\", u'\\', u"C:\\"},
        {u"\\\\srv\\share\\a.mdb", u'\\', u"\\\\srv\\share\\"},
        {u"a.mdb", u'\\', u""},
        {u"", u'\\', u""},
        {u"C:/db/a.mdb", u'\\', u""},  // '/' is an ordinary character where '\' separates
        {u"/home/user/база.mdb", u'/', u"/home/user/"},
        {u"/a.mdb", u'/', u"/"},
        {u"/", u'/', u"/"},
        {u"a.mdb", u'/', u""},
        {u"C:\\db\\a.mdb", u'/', u""},
    };
    for (const auto& c : cases) {
        const std::u16string path = c.path;
        EXPECT_EQ(MainForm::ExtractPath(path, c.separator), c.folder) << toUtf8(c.path);
        EXPECT_EQ(path, c.path);
    }
#ifdef _WIN32
    EXPECT_EQ(MainForm::ExtractPath(u"C:\\data\\a.mdb"), u"C:\\data\\");  // the platform's separator
#else
    EXPECT_EQ(MainForm::ExtractPath(u"/data/a.mdb"), u"/data/");
#endif
}

}  // namespace
}  // namespace kestravon
