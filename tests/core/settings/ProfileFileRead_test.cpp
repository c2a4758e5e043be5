// Reading INI files through the profile-file service: single values and the two listings.
#include <gtest/gtest.h>

#include "ProfileFileTesting.h"

namespace kestravon {
namespace {

using test::Arg;
using test::ansi;

// Comments, blank lines, CR LF and LF lines, case differences, quotes, blanks, repeated names, and a
// last line without a break.
const std::u16string kSample =
    u"; settings written by hand\r\n"
    u"top=before any section\r\n"
    u"\r\n"
    u"[Main]\r\n"
    u"Name = Value with spaces  \r\n"
    u"quoted=\"  kept inside  \"\r\n"
    u"single='single'\r\n"
    u"mismatched=\"half'\r\n"
    u"lonequote=\"\r\n"
    u"empty=\r\n"
    u"\t Indented \t=\t yes\r\n"
    u"; commented=hidden\r\n"
    u"  ;also=hidden\r\n"
    u"#hash=ordinary\r\n"
    u"semi=value ; not a comment\r\n"
    u"eq=a=b\r\n"
    u"noequals\r\n"
    u"dup=first\r\n"
    u"DUP=second\r\n"
    u"Ёлка=Ель\n"
    u"[main]\n"
    u"dup=from the second section\n"
    u"other=in the second section\n"
    u"[Раздел]\r\n"
    u"Ключ=значение\r\n"
    u"[ Spaced Section ]\r\n"
    u"k=v\r\n"
    u"[Last]\r\n"
    u"tail=no line break";

class ProfileFileReadTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "sample.ini";
};

TEST_F(ProfileFileReadTest, ValuesReadAsWindowsReadsThem) {
    test::writeBytes(file, test::bytesOf(ansi(kSample)));
    const struct {
        std::u16string section, key;
        Arg defaultText;
        std::u16string expected;
    } cases[] = {
        {u"Main", u"Name", {}, u"Value with spaces"},
        {u"MAIN", u"name", {}, u"Value with spaces"},
        {u" main ", u" NAME\t", {}, u"Value with spaces"},
        {u"Main", u"quoted", {}, u"  kept inside  "},
        {u"Main", u"single", {}, u"single"},
        {u"Main", u"mismatched", {}, u"\"half'"},
        {u"Main", u"lonequote", {}, u"\""},
        {u"Main", u"empty", "FAIL", u""},
        {u"Main", u"Indented", {}, u"yes"},
        {u"Main", u"commented", "FAIL", u"FAIL"},
        {u"Main", u";also", "FAIL", u"FAIL"},
        {u"Main", u"#hash", {}, u"ordinary"},
        {u"Main", u"semi", {}, u"value ; not a comment"},
        {u"Main", u"eq", {}, u"a=b"},
        {u"Main", u"noequals", "FAIL", u"FAIL"},
        {u"Main", u"dup", {}, u"first"},
        {u"Main", u"ёЛКА", {}, u"Ель"},
        {u"Main", u"other", "FAIL", u"FAIL"},
        {u"РАЗДЕЛ", u"ключ", {}, u"значение"},
        {u"spaced section", u"K", {}, u"v"},
        {u"Last", u"tail", {}, u"no line break"},
        {u"", u"top", {}, u"before any section"},
        {u"Missing", u"Name", "FAIL", u"FAIL"},
        {u"Main", u"missing", "trailing blanks \t ", u"trailing blanks"},
        {u"Main", u"missing", "", u""},
        {u"Main", u"missing", {}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::ansi(c.section) + "/" + test::ansi(c.key));
        const auto result = test::readProfile(ansi(c.section), ansi(c.key), c.defaultText, 255, file);
        EXPECT_EQ(result.placed(), ansi(c.expected));
        EXPECT_EQ(result.buffer[result.count], '\0');
    }
}

TEST_F(ProfileFileReadTest, AByteOrderMarkIsIgnored) {
    test::writeBytes(file, test::bytesOf("\xEF\xBB\xBF[a]\nk=v\n"));
    EXPECT_EQ(test::readProfile("a", "k", {}, 255, file).placed(), "v");
    EXPECT_EQ(test::readProfile({}, {}, {}, 255, file).placed(), std::string("a\0", 2));
}

TEST_F(ProfileFileReadTest, AMissingOrUnreadableFileGivesTheDefault) {
    const std::filesystem::path unreadable = folder.path();  // a folder, not a file
    for (const auto& path : {folder / "missing.ini", unreadable}) {
        EXPECT_EQ(test::readProfile("a", "k", "FAIL", 255, path).placed(), "FAIL");
        EXPECT_EQ(test::readProfile("a", {}, "FAIL", 255, path).placed(), "FAIL");
        EXPECT_EQ(test::readProfile({}, {}, "FAIL", 255, path).placed(), "FAIL");
        EXPECT_EQ(test::readProfile("a", "k", {}, 255, path).count, 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.ini"));
}

TEST_F(ProfileFileReadTest, AValueIsCutToOneLessThanTheBuffer) {
    test::writeBytes(file, test::bytesOf("[a]\r\nk=abcdef\r\n"));
    const struct {
        std::uint32_t size;
        std::string expected;
    } cases[] = {{255, "abcdef"}, {7, "abcdef"}, {6, "abcde"}, {2, "a"}, {1, ""}};
    for (const auto& c : cases) {
        const auto result = test::readProfile("a", "k", {}, c.size, file);
        EXPECT_EQ(result.placed(), c.expected) << c.size;
        EXPECT_EQ(result.buffer[result.count], '\0') << c.size;
    }
    EXPECT_EQ(test::readProfile("a", "missing", "defaultText", 4, file).placed(), "def");
    EXPECT_EQ(test::readProfile("a", "k", {}, 0, file).buffer, std::string());
}

TEST_F(ProfileFileReadTest, ListsHoldEachNameWithItsNulThenOneMore) {
    test::writeBytes(file, test::bytesOf(ansi(kSample)));
    const auto sections = test::readProfile({}, {}, "FAIL", 8192, file);
    // The keys before the first header form the section with the empty name; "main" repeats "Main".
    EXPECT_EQ(sections.placed(), test::nameList({u"", u"Main", u"Раздел", u"Spaced Section", u"Last"}));
    EXPECT_EQ(sections.buffer[sections.count], '\0');

    test::writeBytes(file, test::bytesOf("[List]\r\n0=a\r\n; 9=comment\r\n\r\n1=b\r\n0=again\r\n[Empty]\r\n; none\r\n"));
    const auto keys = test::readProfile("list", {}, "FAIL", 8192, file);
    EXPECT_EQ(keys.count, 4u);
    EXPECT_EQ(keys.buffer.substr(0, 5), std::string("0\0001\0\0", 5));
    // The key names form a list, read with the section listing's form.
    EXPECT_EQ(test::readProfile("List", "0", {}, 8192, file).placed(), "a");
    EXPECT_EQ(test::readProfile({}, "0", {}, 8192, file).placed(), std::string("List\0Empty\0", 11));

    const auto none = test::readProfile("Empty", {}, "FAIL", 8192, file);
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.buffer.substr(0, 2), std::string(2, '\0'));
    EXPECT_EQ(test::readProfile("Missing", {}, "FAIL  ", 8192, file).placed(), "FAIL");
}

TEST_F(ProfileFileReadTest, AListThatDoesNotFitIsCutToTwoLessThanTheBuffer) {
    test::writeBytes(file, test::bytesOf("[s]\r\nalpha=1\r\nbeta=2\r\n"));  // the list "alpha\0beta\0", 11 bytes
    const struct {
        std::uint32_t size;
        std::string expected;
    } cases[] = {
        {14, std::string("alpha\0beta\0", 11)},
        {13, std::string("alpha\0beta\0", 11)},
        {12, std::string("alpha\0beta", 10)},
        {8, std::string("alpha\0", 6)},
        {4, "al"},
        {2, ""},
        {1, ""},
    };
    for (const auto& c : cases) {
        const auto result = test::readProfile("s", {}, {}, c.size, file);
        EXPECT_EQ(result.placed(), c.expected) << c.size;
        for (std::uint32_t i = result.count; i < std::min(result.count + 2, c.size); ++i) {
            EXPECT_EQ(result.buffer[i], '\0') << c.size << " at " << i;
        }
    }
}

}  // namespace
}  // namespace kestravon
