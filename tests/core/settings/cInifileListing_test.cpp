// The section-wide members of cInifile: name lists and name arrays.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ProfileFileTesting.h"
#include "settings/cInifile.h"

namespace kestravon {
namespace {

std::u16string names(std::initializer_list<std::u16string_view> list) {
    std::u16string text;
    for (const auto name : list) text.append(name).push_back(u'\0');
    return text;
}

std::vector<std::u16string> elements(const NameArray& array) { return {array.begin(), array.end()}; }

class cInifileListingTest : public test::EachProfileService {
protected:
    cInifileListingTest() {
        ini.Path(file.u16string());
        ini.Section(u"List");
    }
    void givenFile(std::u16string_view content) const { test::writeBytes(file, test::bytesOf(test::ansi(content))); }
    void expectNoElements() const {
        EXPECT_EQ(iCount, 0);
        EXPECT_TRUE(array.empty());
    }

    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "set.ini";
    cInifile ini{service()};
    NameArray array;
    std::int32_t iCount = -1;
};

TEST_P(cInifileListingTest, AMissingFileOrSectionListsNothing) {
    for (const bool fileExists : {false, true}) {
        if (fileExists) givenFile(u"[Other]\r\nk=1\r\n");
        array.resize(3);
        EXPECT_EQ(ini.INISection(), u"");
        ini.EnumerateCurrentSection(array, iCount);
        expectNoElements();
    }
    std::filesystem::remove(file);
    EXPECT_EQ(ini.Sections(), u"");
    array.resize(2);
    ini.EnumerateAllSections(array, iCount);
    expectNoElements();
}

TEST_P(cInifileListingTest, TheKeysOfTheSectionInFileOrder) {
    givenFile(u"[List]\r\na=1\r\n; c=comment\r\nb=2\r\n[Ключи]\r\nключ=1\r\n");
    EXPECT_EQ(ini.INISection(), names({u"a", u"b"}));
    array.resize(5);
    array[5] = u"old";
    ini.EnumerateCurrentSection(array, iCount);
    EXPECT_EQ(iCount, 2);
    EXPECT_EQ(elements(array), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(array[1], u"a");
    EXPECT_EQ(array[2], u"b");
    EXPECT_THROW(array[0], std::out_of_range);
    EXPECT_THROW(array[3], std::out_of_range);

    ini.Section(u"КЛЮЧИ");
    ini.EnumerateCurrentSection(array, iCount);
    if (foldsCyrillicCase()) {
        EXPECT_EQ(iCount, 1);
        EXPECT_EQ(elements(array), std::vector<std::u16string>{u"ключ"});
    } else {
        expectNoElements();  // "КЛЮЧИ" is another name than "Ключи" without Cyrillic capitals
    }
}

TEST_P(cInifileListingTest, TheSectionsInFileOrderWithoutTheEmptyName) {
    givenFile(u"top=1\r\n[List]\r\n0=a\r\n[x]\r\n[]\r\nk=2\r\n");
    // The keys before the first header and those under "[]" form the section with the empty name, which
    // neither service lists (and the array would skip).
    EXPECT_EQ(ini.Sections(), names({u"List", u"x"}));
    ini.EnumerateAllSections(array, iCount);
    EXPECT_EQ(iCount, 2);
    EXPECT_EQ(elements(array), (std::vector<std::u16string>{u"List", u"x"}));
}

TEST_P(cInifileListingTest, AnEmptyKeyNameIsAnElement) {
    givenFile(u"[List]\r\n=unnamed\r\nk=1\r\n");
    ini.EnumerateCurrentSection(array, iCount);
    // The program's own service lists a key with the empty name, which it can also read and write.
    // The system's service takes a list that starts with an empty name for no list at all and gives the
    // default in its place. The program writes no such key.
    const std::vector<std::u16string> expected =
        systemService() ? std::vector<std::u16string>{} : std::vector<std::u16string>{u"", u"k"};
    EXPECT_EQ(iCount, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(elements(array), expected);
}

TEST_P(cInifileListingTest, TextWithoutANulMakesNoElement) {
    ini.Default(u"FAIL");  // given back in place of the list of a missing section
    EXPECT_EQ(ini.INISection(), u"FAIL");
    array.resize(1);
    ini.EnumerateCurrentSection(array, iCount);
    expectNoElements();
}

TEST_P(cInifileListingTest, AListLongerThan8190CharactersComesBackCut) {
    // 100 keys of 99 characters: a list of 10,000 characters.
    std::u16string content = u"[List]\r\n";
    std::vector<std::u16string> keys;
    for (int i = 0; i < 100; ++i) {
        keys.push_back(std::u16string(97, u'k') + static_cast<char16_t>(u'0' + i / 10) +
                       static_cast<char16_t>(u'0' + i % 10));
        content += keys.back() + u"=1\r\n";
    }
    givenFile(content);
    const std::u16string list = ini.INISection();
    ASSERT_EQ(list.size(), 8190u);
    std::u16string whole;
    for (const auto& key : keys) whole += key + u'\0';
    EXPECT_EQ(list, whole.substr(0, 8190));  // 81 names and 90 characters of the next

    ini.EnumerateCurrentSection(array, iCount);
    EXPECT_EQ(iCount, 81);
    EXPECT_EQ(array[81], keys[80]);
}

TEST_P(cInifileListingTest, WritingASectionRemovesIt) {
    givenFile(u"[List]\r\n0=a\r\n[x]\r\nk=1\r\n");
    ini.INISection(u"0=b");
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(test::textOf(file), "[x]\r\nk=1\r\n");

    ini.Section(u"bad]name");
    ini.INISection(u"");
    EXPECT_FALSE(ini.Success());
    EXPECT_EQ(test::textOf(file), "[x]\r\nk=1\r\n");
}

KESTRAVON_WITH_EACH_PROFILE_SERVICE(cInifileListingTest);

}  // namespace
}  // namespace kestravon
