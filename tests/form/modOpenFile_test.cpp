// ShowOpenDialog and TrimAtNull, with a fake dialog that keeps the record it was shown.
#include "modOpenFile.h"

#include <gtest/gtest.h>

#include "FakeOpenDialog.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

using namespace std::string_literals;

// A dialog buffer: the text followed by zero units up to 260.
std::u16string buffer(const std::u16string& text) {
    std::u16string result = text;
    result.resize(260, u'\0');
    return result;
}

TEST(ShowOpenDialog, LeftOutArgumentsTakeTheirDefaults) {
    test::FakeOpenDialog dialog;
    std::u16string FileName;
    ShowOpenDialog(dialog, FileName);

    const OpenFileRecord expected{
        .lStructSize = 76,
        .lpstrFilter = u"Все файлы (*.*)\0 *.*\0\0"s,
        .nFilterIndex = 1,
        .lpstrFile = buffer(u""),
        .nMaxFile = 260,
        .lpstrFileTitle = buffer(u""),
        .nMaxFileTitle = 260,
        .Flags = 6152,
    };
    ASSERT_EQ(dialog.shown().size(), 1u);
    EXPECT_EQ(dialog.last(), expected);
}

TEST(ShowOpenDialog, GivenArgumentsReachTheRecordAsTheyAre) {
    test::FakeOpenDialog dialog;
    std::u16string FileName = u"отчёт.mdb";
    std::u16string FileTitle = u"отчёт";
    std::int32_t Flags = 6152 | 0x1;
    ShowOpenDialog(dialog, FileName, &FileTitle, &Flags, 1234, u"Базы|*.mdb|Все|*.*", 2, u"/данные/Базы", u"Выбор базы",
                   u"mdb");

    const OpenFileRecord expected{
        .lStructSize = 76,
        .hwndOwner = 1234,
        .lpstrFilter = u"Базы\0*.mdb\0Все\0*.*\0\0"s,
        .nFilterIndex = 2,
        .lpstrFile = buffer(u"отчёт.mdb"),
        .nMaxFile = 260,
        .lpstrFileTitle = buffer(u"отчёт"),
        .nMaxFileTitle = 260,
        .lpstrInitialDir = u"/данные/Базы",
        .lpstrTitle = u"Выбор базы",
        .Flags = 6153,
        .lpstrDefExt = u"mdb",
    };
    EXPECT_EQ(dialog.last(), expected);
}

TEST(ShowOpenDialog, GivenEmptyTextsAreNotNull) {
    test::FakeOpenDialog dialog;
    std::u16string FileName;
    ShowOpenDialog(dialog, FileName, nullptr, nullptr, std::nullopt, u"", 1, u"", u"", u"");
    EXPECT_EQ(dialog.last().lpstrFilter, u"\0\0"s);
    EXPECT_EQ(dialog.last().lpstrInitialDir, u"");
    EXPECT_EQ(dialog.last().lpstrTitle, u"");
    EXPECT_EQ(dialog.last().lpstrDefExt, u"");
}

TEST(ShowOpenDialog, EveryBarOfTheFilterBecomesAZeroAndTwoZerosEndIt) {
    const struct {
        std::u16string filter;
        std::u16string converted;
    } cases[] = {
        {u"A|*.a|B|*.b", u"A\0*.a\0B\0*.b\0\0"s},
        {u"Файлы БД MS Access (*.mdb)|*.mdb|Все файлы (*.*)|*.*",
         u"Файлы БД MS Access (*.mdb)\0*.mdb\0Все файлы (*.*)\0*.*\0\0"s},
        {u"без черты", u"без черты\0\0"s},
        {u"A||*.a|", u"A\0\0*.a\0\0\0"s},
    };
    for (const auto& c : cases) {
        test::FakeOpenDialog dialog;
        std::u16string FileName;
        ShowOpenDialog(dialog, FileName, nullptr, nullptr, std::nullopt, c.filter);
        EXPECT_EQ(dialog.last().lpstrFilter, c.converted) << toUtf8(c.filter);
    }
}

TEST(ShowOpenDialog, FlagsReachTheDialogWithoutHookTemplateOrExplorerStyle) {
    const struct {
        std::int32_t given, reaching;
    } cases[] = {
        {0x80000, 0},          // explorer style
        {0x20, 0},             // hook
        {0x40 | 0x80, 0},      // templates
        {6152, 6152},          //
        {0x20000 | 0x1, 0x1},  // no network button and up are cleared
        {-1, 0x1FF1F},         //
        {0x1FF1F, 0x1FF1F},    //
    };
    for (const auto& c : cases) {
        test::FakeOpenDialog dialog;
        std::u16string FileName;
        std::int32_t Flags = c.given;
        ShowOpenDialog(dialog, FileName, nullptr, &Flags);
        EXPECT_EQ(dialog.last().Flags, c.reaching) << std::hex << c.given;
    }
}

TEST(ShowOpenDialog, AChosenFileIsWrittenBackToTheArgumentsThatWereGiven) {
    test::FakeOpenDialog dialog;
    dialog.chooseNext({.path = u"/данные/база.mdb", .title = u"база.mdb", .flagsAdded = 0x1});
    std::u16string FileName = u"report.mdb";
    std::u16string FileTitle;
    std::int32_t Flags = 6152;
    EXPECT_TRUE(ShowOpenDialog(dialog, FileName, &FileTitle, &Flags));
    EXPECT_EQ(FileName, u"/данные/база.mdb");
    EXPECT_EQ(FileTitle, u"база.mdb");
    EXPECT_EQ(Flags, 6152 | 0x1);  // the read-only box was ticked

    dialog.chooseNext({.path = u"/b.mdb", .title = u"b.mdb"});
    std::u16string onlyName;
    EXPECT_TRUE(ShowOpenDialog(dialog, onlyName));
    EXPECT_EQ(onlyName, u"/b.mdb");
}

TEST(ShowOpenDialog, ACancelledDialogGivesEmptyTextsAndNoFlags) {
    test::FakeOpenDialog dialog;
    dialog.cancelNext();
    std::u16string FileName = u"report.mdb";
    std::u16string FileTitle = u"report";
    std::int32_t Flags = 6152;
    EXPECT_FALSE(ShowOpenDialog(dialog, FileName, &FileTitle, &Flags));
    EXPECT_EQ(FileName, u"");
    EXPECT_EQ(FileTitle, u"");
    EXPECT_EQ(Flags, 0);
}

// Code page 1251 would give "a?b.mdb" and "Umsatze.mdb": names of no file, or of another one.
TEST(ShowOpenDialog, NamesInAnyLanguageReachTheDialogAndComeBackAsTheyAre) {
    test::FakeOpenDialog dialog;
    std::u16string FileName = u"a\u4E2Db.mdb";
    dialog.chooseNext({.path = u"/Daten/Umsätze 数据 é.mdb", .title = u"Umsätze 数据 é.mdb"});
    std::u16string FileTitle = u"\U0001F5C4.mdb";
    EXPECT_TRUE(ShowOpenDialog(dialog, FileName, &FileTitle));
    EXPECT_EQ(dialog.last().lpstrFile, buffer(u"a\u4E2Db.mdb"));
    EXPECT_EQ(dialog.last().lpstrFileTitle, buffer(u"\U0001F5C4.mdb"));
    EXPECT_EQ(FileName, u"/Daten/Umsätze 数据 é.mdb");
    EXPECT_EQ(FileTitle, u"Umsätze 数据 é.mdb");
}

TEST(ShowOpenDialog, TextsLongerThanTheBufferAreRefusedBeforeAnyDialog) {
    test::FakeOpenDialog dialog;
    std::u16string tooLong(261, u'a');
    EXPECT_THROW(ShowOpenDialog(dialog, tooLong), DialogBufferError);
    std::u16string name;
    EXPECT_THROW(ShowOpenDialog(dialog, name, &tooLong), DialogBufferError);
    EXPECT_TRUE(dialog.shown().empty());

    std::u16string full(260, u'a');
    ShowOpenDialog(dialog, full);
    EXPECT_EQ(dialog.last().lpstrFile, std::u16string(260, u'a'));
}

TEST(TrimAtNull, KeepsTheTextBeforeTheFirstZero) {
    const struct {
        std::u16string text, trimmed;
    } cases[] = {
        {u"abc\0def"s, u"abc"},
        {u"\0abc"s, u""},
        {u"abc\0\0"s, u"abc"},
        {u"база\0"s, u"база"},
        {u"abc", u"abc"},  // no zero at all: nothing to cut
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimAtNull(c.text), c.trimmed);
}

}  // namespace
}  // namespace kestravon
