/*
 * Tests how cInifile reads, writes and deletes single values, and how it turns text into numbers.
 * A test sets the path, section, key and default on one object, and the next read, write or delete
 * uses whatever texts are set at that moment. Results are checked twice, by reading the value back
 * and by comparing the file's whole text. Writes and deletes leave their result in a register that
 * LastReturnCode and Success report, and reads do not change it. Tests of the fixture run with a
 * profile service as parameter; the starting state and CLngDefault are tested without one.
 */
#include "settings/cInifile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "ProfileFileTesting.h"

namespace kestravon {
namespace {

// The file itself is not made here: the first successful write of a test creates it, and a test
// that only reads leaves none behind.
class cInifileTest : public test::EachProfileService {
protected:
    cInifileTest() {
        ini.Path(file.u16string());
        ini.Section(u"List");
        ini.Key(u"0");
    }

    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "set.ini";
    cInifile ini{service()};
};

TEST(cInifileNewTest, StartsUnsetWithNoSuccess) {
    const cInifile fresh;
    EXPECT_EQ(fresh.LastReturnCode(), 0);
    EXPECT_FALSE(fresh.Success());
    EXPECT_FALSE(fresh.Path().has_value());
    EXPECT_FALSE(fresh.Section().has_value());
    EXPECT_FALSE(fresh.Key().has_value());
    EXPECT_FALSE(fresh.Default().has_value());
}

TEST_P(cInifileTest, TextsAreCopiesThatCanBeEmptyOrUnsetAgain) {
    std::u16string text = u"FAIL";
    ini.Default(text);
    text = u"changed";
    EXPECT_EQ(ini.Default(), u"FAIL");
    ini.Default(u"");
    EXPECT_EQ(ini.Default(), u"");
    ini.Default(std::nullopt);
    EXPECT_FALSE(ini.Default().has_value());
}

TEST_P(cInifileTest, AMissingKeyReadsAsTheDefault) {
    const struct {
        cInifile::Text defaultText;
        std::u16string expected;
    } cases[] = {{std::nullopt, u""}, {u"", u""}, {u"FAIL", u"FAIL"}};
    for (const auto& c : cases) {
        ini.Default(c.defaultText);
        EXPECT_EQ(ini.Value(), c.expected);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_P(cInifileTest, WritingCreatesTheFileAndValuesReadBackUpTo254Characters) {
    const struct {
        std::u16string stored, readBack;
    } cases[] = {
        {u"C:\\db\\a.mdb", u"C:\\db\\a.mdb"},
        {u"Путь к базе", u"Путь к базе"},
        {u"中文", u"??"},
        {std::u16string(254, u'x'), std::u16string(254, u'x')},
        {std::u16string(255, u'x'), std::u16string(254, u'x')},
        {std::u16string(300, u'y'), std::u16string(254, u'y')},
    };
    for (const auto& c : cases) {
        ini.Value(c.stored);
        EXPECT_TRUE(ini.Success());
        EXPECT_EQ(ini.Value(), c.readBack);
    }
    EXPECT_EQ(test::textOf(file), "[List]\r\n0=" + std::string(300, 'y') + "\r\n");
}

TEST_P(cInifileTest, EveryNulIsRemovedBeforeWritingWhateverTheLength) {
    // The length 6 is given because a text built from the bare literal would end at its first NUL
    // and be empty.
    ini.Value(std::u16string(u"\0a\0\0b\0", 6));
    EXPECT_EQ(ini.Value(), u"ab");

    // A NUL far beyond the 16-bit positions is removed like any other.
    std::u16string longText(40000, u'z');
    longText[35000] = u'\0';
    longText[39999] = u'\0';
    ini.Value(longText);
    EXPECT_TRUE(ini.Success());
    // Checked in the file, since a read would give back at most 254 characters. The 40000
    // characters less the two NULs make 39998.
    EXPECT_EQ(test::textOf(file), "[List]\r\n0=" + std::string(39998, 'z') + "\r\n");
}

TEST_P(cInifileTest, TheRegisterHoldsTheLastWriteAndReadsLeaveItAlone) {
    ini.Value(u"a");
    EXPECT_NE(ini.LastReturnCode(), 0);
    // A write does not create a missing folder, so the next one fails and sets the register to 0.
    // The later read from the good path finds its value and still leaves the 0 in place.
    ini.Path((folder / "missing" / "set.ini").u16string());
    ini.Value(u"b");
    EXPECT_EQ(ini.LastReturnCode(), 0);
    EXPECT_FALSE(ini.Success());
    ini.Path(file.u16string());
    EXPECT_EQ(ini.Value(), u"a");
    EXPECT_FALSE(ini.Success());
}

TEST_P(cInifileTest, DeletesRemoveTheKeyOrTheSection) {
    ini.Value(u"a");
    ini.Key(u"1");
    ini.Value(u"b");
    ini.Section(u"Other");
    // The key is still 1, because changing the section does not reset it; hence 1=c under Other.
    ini.Value(u"c");

    ini.Section(u"List");
    ini.Key(u"0");
    ini.DeleteKey();
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(test::textOf(file), "[List]\r\n1=b\r\n[Other]\r\n1=c\r\n");
    ini.DeleteSection();
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(test::textOf(file), "[Other]\r\n1=c\r\n");
}

// The expected list is 0, NUL, 1, NUL. Its first NUL is written with three octal digits, because a
// shorter escape would take in the 1 that follows.
TEST_P(cInifileTest, UnsetTextsReachTheServiceAsAbsent) {
    ini.Value(u"a");
    ini.Key(u"1");
    ini.Value(u"b");
    ini.Key(std::nullopt);
    // With no key a read lists the section's keys and a delete removes the section.
    EXPECT_EQ(ini.Value(), std::u16string(u"0\0001\0", 4));
    ini.DeleteKey();
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(test::textOf(file), "");

    ini.Key(u"0");
    ini.Path(std::nullopt);
    ini.Value(u"a");
    EXPECT_FALSE(ini.Success());
    ini.Path(file.u16string());
    ini.Section(std::nullopt);
    ini.Value(u"a");
    EXPECT_FALSE(ini.Success());
}

std::vector<std::u16string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::u16string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().u16string());
    }
    // A directory_iterator gives its entries in no specified order. The names are sorted by UTF-16
    // unit, so expected lists must be in that order too: jose, josé, 中.ini.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(cInifileTest, ThePathNamesTheFileWhateverItsLetters) {
    // Code page 1251 has neither "é" nor "中" nor "😀": through it, "josé" would name "jose" and the
    // others "?".
    std::filesystem::create_directory(folder.path() / u"jose");
    // Both folders exist so that a path that lost its accent would still find a place to write,
    // and the file would turn up in the wrong folder.
    std::filesystem::create_directory(folder.path() / u"josé");
    const struct {
        std::filesystem::path file;
        std::filesystem::path folder;
        std::vector<std::u16string> names;  // in the folder afterwards
    } cases[] = {
        {folder.path() / u"josé" / u"set.ini", folder.path() / u"josé", {u"set.ini"}},
        {folder.path() / u"中.ini", folder.path(), {u"jose", u"josé", u"中.ini"}},
        {folder.path() / u"jose" / u"😀 Настройки.ini", folder.path() / u"jose", {u"😀 Настройки.ini"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::utf8Path(c.file));
        ini.Path(c.file.u16string());
        ini.Value(u"C:\\db\\a.mdb");
        EXPECT_NE(ini.LastReturnCode(), 0);
        ASSERT_TRUE(std::filesystem::exists(c.file));
        EXPECT_EQ(test::textOf(c.file), "[List]\r\n0=C:\\db\\a.mdb\r\n");
        EXPECT_EQ(namesIn(c.folder), c.names);
        EXPECT_EQ(ini.Value(), u"C:\\db\\a.mdb");
        ini.DeleteKey();
        EXPECT_NE(ini.LastReturnCode(), 0);
        EXPECT_EQ(test::textOf(c.file), "[List]\r\n");
    }
    EXPECT_EQ(namesIn(folder.path() / u"jose"), std::vector<std::u16string>{u"😀 Настройки.ini"});
}

TEST_P(cInifileTest, APathThatCanNameNoFileIsNeitherReadNorWritten) {
    test::writeBytes(file, test::bytesOf("[List]\r\n0=old\r\n"));
    ini.Default(u"FAIL");
    // The length 5 keeps the NUL at the start of the first suffix. In the other two paths a
    // surrogate stands without its partner, so the text is not valid UTF-16.
    const std::u16string paths[] = {
        file.u16string() + std::u16string(u"\0.txt", 5),              // would name set.ini if cut at the NUL
        (folder.path() / u"half").u16string() + u'\xD800' + u".ini",  // half a surrogate pair
        (folder.path() / u"half").u16string() + u'\xDC00' + u".ini",
    };
    for (const std::u16string& path : paths) {
        ini.Path(path);
        ini.Value(u"new");
        EXPECT_EQ(ini.LastReturnCode(), 0);
        ini.DeleteSection();
        EXPECT_EQ(ini.LastReturnCode(), 0);
        EXPECT_EQ(ini.Value(), u"FAIL");
        EXPECT_EQ(ini.Sections(), u"FAIL");  // as for a missing file
    }
    EXPECT_EQ(test::textOf(file), "[List]\r\n0=old\r\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::u16string>{u"set.ini"});
}

// The range is checked after rounding: 2147483647.5 goes to the even 2147483648 and gives the
// default 5, while -2147483648.5 goes to -2147483648 and is kept. The length of the text does not
// decide, since leading zeros are accepted. An exponent, a hexadecimal prefix, a comma, a space
// between digits or full-width digits make the text no number.
TEST(cInifileCLngDefaultTest, ConvertsDecimalNumbersRoundingHalvesToEven) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::u16string text;
        std::int32_t expected;
    } cases[] = {
        {u"12", 12},
        {u"FAIL", 5},
        {u"", 5},
        {u"2147483648", 5},
        {u"2147483647", kMax},
        {u"-2147483648", kMin},
        {u"-2147483649", 5},
        {u" \t42 ", 42},
        {u"+7", 7},
        {u"-7", -7},
        {u"0", 0},
        {u"-0", 0},
        {u"000000000000012", 12},
        {u"99999999999999999999", 5},
        {u"2.5", 2},
        {u"3.5", 4},
        {u"-2.5", -2},
        {u"2.51", 3},
        {u"0.5", 0},
        {u"1.4999", 1},
        {u".5", 0},
        {u"5.", 5},
        {u"2147483647.4", kMax},
        {u"2147483647.5", 5},
        {u"-2147483648.5", kMin},
        {u"-2147483648.6", 5},
        {u"12abc", 5},
        {u"1e3", 5},
        {u"1,5", 5},
        {u".", 5},
        {u"  ", 5},
        {u"--1", 5},
        {u"+", 5},
        {u"1 2", 5},
        {u"0x10", 5},
        {u"１２", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cInifile::CLngDefault(c.text, 5), c.expected) << test::ansi(c.text);
    }
    EXPECT_EQ(cInifile::CLngDefault(u"FAIL"), 0);
}

KESTRAVON_WITH_EACH_PROFILE_SERVICE(cInifileTest);

}  // namespace
}  // namespace kestravon
