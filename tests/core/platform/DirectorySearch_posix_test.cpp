// The directory search on POSIX systems: a FIFO, mode bits, names in UTF-8.
#include "platform/DirectorySearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "TestFiles.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;

// Lays out three folders for each test: one with files that count among some that do not, one
// holding only things that must be passed over, and an empty one.
class MatchesNormalFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(withFiles / "sub");
        test::writeBytes(withFiles / "a.mdb", {1});
        test::writeBytes(withFiles / ".hidden.mdb", {1});
        test::writeBytes(withFiles / "readonly.txt", {1});
        fs::permissions(withFiles / "readonly.txt", fs::perms::owner_read);
        test::writeBytes(withFiles / "база.mdb", {1});

        fs::create_directories(hiddenAndFolders / "inner");
        test::writeBytes(hiddenAndFolders / ".profile", {1});
        // An ASSERT, because without the FIFO the patterns aimed at it would find nothing for the
        // wrong reason and the test would still pass.
        ASSERT_EQ(::mkfifo((hiddenAndFolders / "pipe").c_str(), 0600), 0);

        fs::create_directories(empty);
    }

    // The pattern as the user's text, with '/' replaced by the given separator.
    std::u16string pattern(const fs::path& path, const std::string& tail = "", char16_t separator = u'/') const {
        // The tail is joined as text, not with the path operator: on POSIX "/a.mdb" is an absolute
        // path and would replace the folder. Every '/' is then exchanged, those of the temporary
        // folder's own path included.
        std::u16string text = fromUtf8(path.string() + tail);
        std::replace(text.begin(), text.end(), u'/', separator);
        return text;
    }

    // Must stay ahead of the three paths, which are initialised from it in the order of
    // declaration.
    test::TemporaryFolder folder;
    const fs::path withFiles = folder / "files";
    const fs::path hiddenAndFolders = folder / "hidden";
    const fs::path empty = folder / "empty";
};

TEST_F(MatchesNormalFileTest, FindsOrdinaryFilesOnly) {
    const struct {
        fs::path folder;
        std::string tail;
        bool expected;
    } cases[] = {
        {withFiles, "/a.mdb", true},
        {withFiles, "/readonly.txt", true},
        {withFiles, "/база.mdb", true},
        {withFiles, "/.hidden.mdb", false},
        {withFiles, "/sub", false},
        {withFiles, "/missing.mdb", false},
        {withFiles, "/*.mdb", true},
        {withFiles, "/?.mdb", true},
        {withFiles, "/??.mdb", false},
        {withFiles, "/*.txt", true},
        {withFiles, "/б*", true},  // Cyrillic names are matched unit by unit, not byte by byte
        {withFiles, "/????.mdb", true},
        {withFiles, "/s*", false},   // only the folder "sub"
        {withFiles, "/.h*", false},  // only the hidden file
        {withFiles, "/*", true},
        {withFiles, "/", true},
        {withFiles, "", false},  // a folder without its trailing separator names the folder
        {withFiles / "sub", "/", false},
        {hiddenAndFolders, "/", false},
        {hiddenAndFolders, "/pipe", false},
        {hiddenAndFolders, "/*", false},
        {empty, "/", false},
        {folder / "gone", "/", false},
        {folder / "gone", "/a.mdb", false},
    };
    for (const auto& c : cases) {
        const std::u16string text = pattern(c.folder, c.tail);
        // Names the pattern in the failure message, since all cases share one EXPECT line.
        SCOPED_TRACE(toUtf8(text));
        EXPECT_EQ(MatchesNormalFile(text, u'/'), c.expected);
    }
}

// POSIX treats a backslash as an ordinary character in a name, so the search itself has to split
// the text at the separator it is given. The results must be those of the same patterns written
// with '/'.
TEST_F(MatchesNormalFileTest, TheBackslashSeparatesWhenItIsTheSeparator) {
    EXPECT_TRUE(MatchesNormalFile(pattern(withFiles, "/a.mdb", u'\\'), u'\\'));
    EXPECT_TRUE(MatchesNormalFile(pattern(withFiles, "/*.mdb", u'\\'), u'\\'));
    EXPECT_TRUE(MatchesNormalFile(pattern(withFiles, "/", u'\\'), u'\\'));
    EXPECT_FALSE(MatchesNormalFile(pattern(withFiles, "", u'\\'), u'\\'));
    EXPECT_FALSE(MatchesNormalFile(pattern(hiddenAndFolders, "/", u'\\'), u'\\'));
}

// Empty text names neither a folder nor a file, and must not be taken for the current folder.
TEST_F(MatchesNormalFileTest, EmptyTextFindsNothing) {
    EXPECT_FALSE(MatchesNormalFile(u"", u'/'));
    EXPECT_FALSE(MatchesNormalFile(u"", u'\\'));
}

}  // namespace
}  // namespace kestravon
