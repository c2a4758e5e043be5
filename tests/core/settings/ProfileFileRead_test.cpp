// Reading INI files through the profile-file service: single values and the two listings.
#include <gtest/gtest.h>

#include <optional>

#include "ProfileFileTesting.h"

namespace kestravon {
namespace {

using test::ansi;
using test::Arg;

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

class ProfileFileReadTest : public test::EachProfileService {
protected:
    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "sample.ini";
};

TEST_P(ProfileFileReadTest, ValuesReadAsWindowsReadsThem) {
    test::writeBytes(file, test::bytesOf(ansi(kSample)));
    // Where the system's service reads otherwise (bySystem), both readings are sound for what the
    // program stores; cyrillicCase marks names found only by a service that folds Cyrillic capitals.
    const struct {
        std::u16string section, key;
        Arg defaultText;
        std::u16string expected;
        std::optional<std::u16string> bySystem = {};
        bool cyrillicCase = false;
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
        {u"Main", u";also", "FAIL", u"FAIL", u"hidden"},  // the system's service takes comments for keys
        {u"Main", u"#hash", {}, u"ordinary"},
        {u"Main", u"semi", {}, u"value ; not a comment"},
        {u"Main", u"eq", {}, u"a=b"},
        {u"Main", u"noequals", "FAIL", u"FAIL"},
        {u"Main", u"dup", {}, u"first"},
        {u"Main", u"ёЛКА", {}, u"Ель", {}, true},
        {u"Main", u"other", "FAIL", u"FAIL"},
        {u"РАЗДЕЛ", u"ключ", {}, u"значение", {}, true},
        {u"spaced section", u"K", {}, u"v"},
        {u"Last", u"tail", {}, u"no line break"},
        {u"", u"top", {}, u"before any section"},
        {u"Missing", u"Name", "FAIL", u"FAIL"},
        {u"Main", u"missing", "trailing blanks \t ", u"trailing blanks", u"trailing blanks \t"},  // spaces only
        {u"Main", u"missing", "", u""},
        {u"Main", u"missing", {}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::ansi(c.section) + "/" + test::ansi(c.key));
        const auto result = test::readProfile(ansi(c.section), ansi(c.key), c.defaultText, 255, file, service());
        std::u16string expected = systemService() && c.bySystem ? *c.bySystem : c.expected;
        if (c.cyrillicCase && !foldsCyrillicCase()) expected = cp1251::toText(c.defaultText.value_or(""));
        EXPECT_EQ(result.placed(), ansi(expected));
        EXPECT_EQ(result.buffer[result.count], '\0');
    }
}

TEST_P(ProfileFileReadTest, TheUtf8MarkIsNoPartOfTheFirstLine) {
    test::writeBytes(file, test::bytesOf("\xEF\xBB\xBF[a]\nk=v\n"));
    EXPECT_EQ(test::readProfile("a", "k", {}, 255, file, service()).placed(), "v");
    EXPECT_EQ(test::readProfile({}, {}, {}, 255, file, service()).placed(), std::string("a\0", 2));
}

TEST_P(ProfileFileReadTest, AMissingOrUnreadableFileGivesTheDefault) {
    const std::filesystem::path unreadable = folder.path();  // a folder, not a file
    // The sections of no file are the default for the program's own service, none for the system's.
    const std::string noSections = systemService() ? "" : "FAIL";
    for (const auto& path : {folder / "missing.ini", unreadable}) {
        EXPECT_EQ(test::readProfile("a", "k", "FAIL", 255, path, service()).placed(), "FAIL");
        EXPECT_EQ(test::readProfile("a", {}, "FAIL", 255, path, service()).placed(), "FAIL");
        EXPECT_EQ(test::readProfile({}, {}, "FAIL", 255, path, service()).placed(), noSections);
        EXPECT_EQ(test::readProfile("a", "k", {}, 255, path, service()).count, 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.ini"));
}

TEST_P(ProfileFileReadTest, AValueIsCutToOneLessThanTheBuffer) {
    test::writeBytes(file, test::bytesOf("[a]\r\nk=abcdef\r\n"));
    const struct {
        std::uint32_t size;
        std::string expected;
    } cases[] = {{255, "abcdef"}, {7, "abcdef"}, {6, "abcde"}, {2, "a"}, {1, ""}};
    for (const auto& c : cases) {
        const auto result = test::readProfile("a", "k", {}, c.size, file, service());
        EXPECT_EQ(result.placed(), c.expected) << c.size;
        EXPECT_EQ(result.buffer[result.count], '\0') << c.size;
    }
    EXPECT_EQ(test::readProfile("a", "missing", "defaultText", 4, file, service()).placed(), "def");
    EXPECT_EQ(test::readProfile("a", "k", {}, 0, file, service()).buffer, std::string());
}

TEST_P(ProfileFileReadTest, ListsHoldEachNameWithItsNulThenOneMore) {
    test::writeBytes(file, test::bytesOf(ansi(kSample)));
    const auto sections = test::readProfile({}, {}, "FAIL", 8192, file, service());
    // Neither service lists the empty name of the keys before the first header. "main" repeats "Main":
    // the program's own service lists each section once, as a read finds it; the system's lists every
    // header as it stands in the file.
    EXPECT_EQ(sections.placed(), systemService()
                                     ? test::nameList({u"Main", u"main", u"Раздел", u"Spaced Section", u"Last"})
                                     : test::nameList({u"Main", u"Раздел", u"Spaced Section", u"Last"}));
    EXPECT_EQ(sections.buffer[sections.count], '\0');

    test::writeBytes(file,
                     test::bytesOf("[List]\r\n0=a\r\n; 9=comment\r\n\r\n1=b\r\n0=again\r\n[Empty]\r\n; none\r\n"));
    const auto keys = test::readProfile("list", {}, "FAIL", 8192, file, service());
    // A repeated key, though, both list each time it stands.
    EXPECT_EQ(keys.placed(), std::string("0\0001\0000\0", 6));
    EXPECT_EQ(keys.buffer.substr(keys.count, 2), std::string(2, '\0'));
    // The key names form a list, read with the section listing's form.
    EXPECT_EQ(test::readProfile("List", "0", {}, 8192, file, service()).placed(), "a");
    EXPECT_EQ(test::readProfile({}, "0", {}, 8192, file, service()).placed(), std::string("List\0Empty\0", 11));

    // A section without keys lists nothing for the program's own service; the system's gives the
    // default as for a missing section, and does not cut its trailing blanks in a listing.
    const auto none = test::readProfile("Empty", {}, "FAIL", 8192, file, service());
    EXPECT_EQ(none.placed(), systemService() ? "FAIL" : "");
    EXPECT_EQ(none.buffer.substr(none.count, 1), std::string(1, '\0'));
    EXPECT_EQ(test::readProfile("Missing", {}, "FAIL  ", 8192, file, service()).placed(),
              systemService() ? "FAIL  " : "FAIL");
}

TEST_P(ProfileFileReadTest, AListThatDoesNotFitIsCutToTwoLessThanTheBuffer) {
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
        const auto result = test::readProfile("s", {}, {}, c.size, file, service());
        EXPECT_EQ(result.placed(), c.expected) << c.size;
        for (std::uint32_t i = result.count; i < std::min(result.count + 2, c.size); ++i) {
            EXPECT_EQ(result.buffer[i], '\0') << c.size << " at " << i;
        }
    }
}

KESTRAVON_WITH_EACH_PROFILE_SERVICE(ProfileFileReadTest);

}  // namespace
}  // namespace kestravon
