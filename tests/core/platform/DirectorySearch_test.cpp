/*
 * Checks which search patterns count as finding a normal file, against a small folder tree that
 * the fixture builds afresh for each test. Table rows hold patterns relative to that tree; the
 * fixture puts the root in front, passes the backslash as separator and names the pattern that
 * went wrong. The wildcard matcher is also tried alone on bare names, without touching the disk.
 */
#include "platform/DirectorySearch.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <span>

#include "TestFiles.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

using std::filesystem::perms;

// Patterns are written with backslashes, as the database dialog builds them; on POSIX systems the
// search is told that the backslash separates folders.
constexpr char16_t kBackslash = u'\\';

std::u16string withBackslashes(const std::filesystem::path& path) {
    std::u16string text = fromUtf8(test::utf8Path(path));
    for (char16_t& unit : text) unit = unit == u'/' ? kBackslash : unit;
    return text;
}

// A file that a directory search must pass over as hidden: on POSIX systems its name starts with a
// dot; Windows goes by the attribute.
void writeHiddenFile(const std::filesystem::path& folder, const char* name) {
    const auto path = folder / name;
    test::writeBytes(path, {1});
#ifdef _WIN32
    test::addFileAttributes(path, FILE_ATTRIBUTE_HIDDEN);
#endif
}

struct PatternCase {
    std::u16string_view pattern;  // under the test's folder
    bool found;
};

class DirectorySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Data holds a database; Empty holds only what does not count; Locked holds a read-only file.
        std::filesystem::create_directories(root / "Data" / "sub");
        test::writeBytes(root / "Data" / "a.mdb", {1});
        // A folder whose name ends in .mdb, so only its kind, not its name, can keep it out of the
        // result.
        std::filesystem::create_directories(root / "Empty" / "sub.mdb");
        writeHiddenFile(root / "Empty", ".hidden.mdb");
        std::filesystem::create_directory(root / "Locked");
        test::writeBytes(root / "Locked" / "ro.mdb", {1});
        // Without write permission the file must still be found: both patterns for Locked expect
        // true.
        std::filesystem::permissions(root / "Locked" / "ro.mdb", perms::owner_read | perms::group_read);
        std::filesystem::create_directory(test::pathFromUtf8(test::utf8Path(root) + "/Базы данных"));
        test::writeBytes(test::pathFromUtf8(test::utf8Path(root) + "/Базы данных/Склад.mdb"), {1});
    }

    bool matches(std::u16string_view underRoot) const {
        return MatchesNormalFile(withBackslashes(root) + kBackslash + std::u16string(underRoot), kBackslash);
    }

    void expectEach(std::span<const PatternCase> cases) const {
        for (const auto& c : cases) EXPECT_EQ(matches(c.pattern), c.found) << toUtf8(c.pattern);
    }

    test::TemporaryFolder folder;
    // Declared after folder, because members are initialised in order of declaration and root
    // takes its path from folder.
    const std::filesystem::path root = folder.path();
};

TEST_F(DirectorySearchTest, AFolderWithATrailingBackslashStandsForItsEntries) {
    const PatternCase cases[] = {
        {u"Data\\", true},   {u"Data", false},  // the folder itself, as the executable's folder is given
        {u"Empty\\", false}, {u"Locked\\", true}, {u"Gone\\", false}, {u"Data\\sub\\", false}, {u"Базы данных\\", true},
    };
    expectEach(cases);
}

TEST_F(DirectorySearchTest, NamesAndWildcardsFindOnlyOrdinaryFiles) {
    // The entries of Empty are refused for what they are, even when the pattern spells out their
    // whole name, as .hidden.mdb and sub.mdb do.
    const PatternCase cases[] = {
        {u"Data\\a.mdb", true},
        {u"Data\\*.mdb", true},
        {u"Data\\?.mdb", true},
        {u"Data\\a.m*", true},
        {u"Data\\*", true},
        {u"Data\\*.txt", false},
        {u"Data\\b.mdb", false},
        {u"Data\\sub", false},
        {u"Empty\\*.mdb", false},
        {u"Empty\\.hidden.mdb", false},
        {u"Empty\\sub.mdb", false},
        {u"Locked\\*.mdb", true},
        {u"Базы данных\\Склад.mdb", true},
        {u"Базы данных\\С*.mdb", true},
    };
    expectEach(cases);
    EXPECT_FALSE(MatchesNormalFile(u""));
}

#ifdef _WIN32
TEST_F(DirectorySearchTest, SystemFilesDoNotCountArchivedFilesDo) {
    test::writeBytes(root / "Empty" / "system.mdb", {1});
    test::addFileAttributes(root / "Empty" / "system.mdb", FILE_ATTRIBUTE_SYSTEM);
    // Nothing in Empty counted before, so a true here could come only from the new system file.
    EXPECT_FALSE(matches(u"Empty\\"));

    test::addFileAttributes(root / "Data" / "a.mdb", FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(matches(u"Data\\a.mdb"));
}

TEST_F(DirectorySearchTest, TheBackslashIsTheFolderSeparator) {
    EXPECT_EQ(kFolderSeparator, kBackslash);
    // No separator is passed, so this also checks that the default is the backslash.
    EXPECT_TRUE(MatchesNormalFile(withBackslashes(root / "Data") + u"\\"));
}
#endif

TEST(Wildcards, StarsAndQuestionMarks) {
    // Some rows need a star to grow after a first attempt fails: in abcabd against *abd, ab fits
    // at the start but c is not d, so the star must take abc before the rest fits. Letter case
    // counts, as the *.MDB row shows.
    const struct {
        std::u16string_view name;
        std::u16string_view pattern;
        bool matches;
    } cases[] = {
        {u"a.mdb", u"*.mdb", true},   {u"a.mdb", u"*", true},
        {u"a.mdb", u"a.md?", true},   {u"a.mdb", u"?.mdb", true},
        {u"ab.mdb", u"?.mdb", false}, {u"a.mdb", u"*.accdb", false},
        {u"a.b.mdb", u"*.mdb", true}, {u"", u"*", true},
        {u"", u"?", false},           {u"abc", u"a*b*c", true},
        {u"abcb", u"a*b", true},      {u"abc", u"a*b", false},
        {u"a.mdb", u"*.MDB", false},  {u"abcabd", u"*abd", true},
        {u"abcab", u"a*b*c", false},  {u"a.b.c", u"*.*.*", true},
        {u"абв", u"а?в", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesWildcards(c.name, c.pattern), c.matches) << toUtf8(c.name) << " " << toUtf8(c.pattern);
    }
}

}  // namespace
}  // namespace kestravon
