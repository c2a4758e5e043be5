// Writing INI files through the profile-file service: every other line keeps its place, refused writes
// and failures change nothing.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <functional>

#include "ProfileFileTesting.h"
#include "platform/FileCallHook.h"

namespace kestravon {
namespace {

using test::Arg;

// Checks writes and deletes by comparing the complete bytes of an INI file before and after a
// call. A test puts starting content into a temporary folder, calls writeProfile and reads zero as
// refusal or failure and nonzero as success. Counting the folder's entries also shows whether a
// call left a second file beside the target. Failures come from a hook on file operations, from
// real permissions or attributes, or from names and texts that would break the file's structure.
// The tests of refused structure run against each available service, the others against the
// program's own.
class ProfileFileWriteTest : public ::testing::Test {
protected:
    void givenFile(std::string_view content) const { test::writeBytes(file, test::bytesOf(content)); }
    std::string content() const { return test::textOf(file); }
    // Counts the folder's direct entries, set.ini included, so 1 means that the target is there
    // and nothing is left beside it.
    std::size_t entriesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
    }

    // Must be declared before file, whose initializer uses it: members are initialized in the
    // order of their declaration.
    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "set.ini";
};

// A replaced or added line ends with CR LF even in a file of bare LF lines, while the untouched
// lines keep their own breaks: "[a]\n  Key = old ; c\nz=1\n" becomes "[a]\nKey=new\r\nz=1\n".
TEST_F(ProfileFileWriteTest, EachFormChangesOnlyTheLinesItConcerns) {
    const struct {
        const char* what;
        std::string before;
        // An absent argument ({}) reaches the service as a null pointer and asks for a delete: no
        // text deletes the key, no key deletes the whole section. An empty string is an ordinary
        // argument, so "" as text stores "k=".
        Arg section, key, text;
        std::string after;
    } cases[] = {
        {"a new key goes after the last key line of its section", "[List]\r\n0=a\r\n; about x\r\n\r\n[x]\r\nk=1\r\n",
         "List", "1", "b", "[List]\r\n0=a\r\n1=b\r\n; about x\r\n\r\n[x]\r\nk=1\r\n"},
        {"a new key in a section without keys goes below its header", "[a]\r\n; nothing yet\r\n[b]\r\n", "a", "k", "v",
         "[a]\r\nk=v\r\n; nothing yet\r\n[b]\r\n"},
        {"a new section goes to the end", "[a]\r\nk=1\r\n\r\n", "b", " k ", "2", "[a]\r\nk=1\r\n\r\n[b]\r\nk=2\r\n"},
        {"a last line without a break gets one", "[a]\nk=1", "B", "k", "2", "[a]\nk=1\r\n[B]\r\nk=2\r\n"},
        {"an existing key keeps its spelling and its place", "[a]\n  Key = old ; c\nz=1\n", "A", "KEY", "new",
         "[a]\nKey=new\r\nz=1\n"},
        {"only the first of repeated keys is replaced", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", "3",
         "[a]\r\nk=3\r\nK=2\r\n"},
        {"an empty text is a value", "[a]\r\nk=1\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
        {"values may hold what is special elsewhere", "", "a", "k", "x=y ; ] [z] \"q", "[a]\r\nk=x=y ; ] [z] \"q\r\n"},
        {"keys may start with #", "", "a", "#k", "1", "[a]\r\n#k=1\r\n"},
        {"the byte-order mark stays", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "2", "\xEF\xBB\xBF[a]\nk=2\r\n"},
        {"deleting a key removes each of its lines in the section",
         "[a]\r\nk=1\r\n; note\r\nK=dup\r\nz=2\r\n[b]\r\nk=3\r\n",
         "a",
         "k",
         {},
         "[a]\r\n; note\r\nz=2\r\n[b]\r\nk=3\r\n"},
        {"deleting a missing key changes nothing", "[a]\r\nk=1\r\n", "a", "missing", {}, "[a]\r\nk=1\r\n"},
        {"deleting a section removes its lines and its repetitions",
         "top=1\r\n[a]\r\nk=1\r\n; about b\r\n[b]\r\nk=2\r\n[A]\r\nk=3\r\n",
         "a",
         {},
         {},
         "top=1\r\n[b]\r\nk=2\r\n"},
        {"a key absent with a text given deletes the section too",
         "[a]\r\nk=1\r\n[b]\r\nk=2\r\n",
         "a",
         {},
         "ignored",
         "[b]\r\nk=2\r\n"},
        {"the keys before the first header are the section with the empty name", "top=1\r\n[a]\r\n", "", "new", "2",
         "top=1\r\nnew=2\r\n[a]\r\n"},
        {"Cyrillic names match whatever their case", test::ansi(u"[Раздел]\r\nКлюч=1\r\n"), test::ansi(u"РАЗДЕЛ"),
         test::ansi(u"ключ"), "2", test::ansi(u"[Раздел]\r\nКлюч=2\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        givenFile(c.before);
        // Nonzero is expected of the delete of a missing key too: finding nothing to delete counts
        // as success.
        EXPECT_NE(test::writeProfile(c.section, c.key, c.text, file), 0);
        EXPECT_EQ(content(), c.after);
        EXPECT_EQ(entriesInFolder(), 1u);
    }
}

// Deleting from a file that does not exist succeeds, since there is nothing to remove, but must
// not leave an empty file behind.
TEST_F(ProfileFileWriteTest, AWriteCreatesTheFileAndADeleteCreatesNone) {
    EXPECT_NE(test::writeProfile("List", "0", {}, file), 0);
    EXPECT_NE(test::writeProfile("List", {}, {}, file), 0);
    EXPECT_FALSE(std::filesystem::exists(file));

    EXPECT_NE(test::writeProfile("List", "0", "C:\\db\\a.mdb", file), 0);
    EXPECT_EQ(content(), "[List]\r\n0=C:\\db\\a.mdb\r\n");
    // placed() cuts the 255-byte buffer at the returned count; the rest may still hold the filler
    // that readProfile put there.
    EXPECT_EQ(test::readProfile("List", "0", {}, 255, file).placed(), "C:\\db\\a.mdb");
#ifndef _WIN32
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask leaves only the read, write and execute bits of st_mode, which holds the file type
    // as well.
    EXPECT_EQ(status.st_mode & 0777, 0644u);
#endif
}

TEST_F(ProfileFileWriteTest, AWriteThatWouldMakeTheFileStartWithAByteOrderMarkIsRefused) {
    // The keys "п»ї", "яю" and "юя" are in code page 1251 the bytes of the UTF-8 and UTF-16 marks: going
    // first in the file, they would make it read as Unicode text, and every key of it otherwise.
    const struct {
        const char* what;
        // nullopt means that no file exists before the call, which is not the same as an empty
        // file.
        std::optional<std::string> before;
        Arg section, key, text;
    } cases[] = {
        {"a new file", std::nullopt, "", "\xEF\xBB\xBF", "1"},
        {"a key going above the first header", "[a]\r\nk=1\r\n", "", "\xFF\xFEx", "1"},
        {"a key going above the first header", "[a]\r\nk=1\r\n", " ", "\xFE\xFF", "1"},
        {"a delete bringing such a key first", "a=1\r\n\xFF\xFE=2\r\n[b]\r\n", "", "a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a file, so that one with no earlier content does not find what
        // the previous case left.
        std::filesystem::remove(file);
        if (c.before) givenFile(*c.before);
        EXPECT_EQ(test::writeProfile(c.section, c.key, c.text, file), 0);
        // Compares existence and content at once: for the new file nullopt must stay nullopt, so a
        // refused write may not even create an empty file.
        EXPECT_EQ(std::filesystem::exists(file) ? std::optional(content()) : std::nullopt, c.before);
    }
    // Below another line they stay the keys they are.
    givenFile("top=1\r\n[a]\r\n");
    // The new key goes below "top=1\r\n", so its bytes FF FE stand at offset 7, where they are no
    // byte-order mark.
    EXPECT_NE(test::writeProfile("", "\xFF\xFE", "2", file), 0);
    EXPECT_EQ(content(), "top=1\r\n\xFF\xFE=2\r\n[a]\r\n");
    EXPECT_EQ(test::readProfile("", "\xFF\xFE", {}, 255, file).placed(), "2");
}

#ifndef _WIN32
TEST_F(ProfileFileWriteTest, AReplacedFileKeepsItsPermissions) {
    givenFile("[a]\r\nk=1\r\n");
    // 0640 differs from the 0644 expected of a newly created file, so a replacement that did not
    // take over the old permissions would show.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    EXPECT_NE(test::writeProfile("a", "k", "2", file), 0);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}
#endif

TEST_F(ProfileFileWriteTest, AMissingFolderGivesZero) {
    const auto inMissingFolder = folder / "missing" / "set.ini";
    EXPECT_EQ(test::writeProfile("a", "k", "v", inMissingFolder), 0);
    // Deletes fail here as well, unlike deletes from a missing file in an existing folder, which
    // succeed.
    EXPECT_EQ(test::writeProfile("a", "k", {}, inMissingFolder), 0);
    EXPECT_EQ(test::writeProfile("a", {}, {}, inMissingFolder), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(ProfileFileWriteTest, AFailureAnywhereLeavesTheOldFileExactlyAsItWas) {
    const std::string before = "[a]\r\nk=1\r\n";
    // The hook compares this spelling with the path of each operation to tell the target from the
    // new file beside it.
    const std::string target = file.string();
    const struct {
        const char* what;
        FileOperation operation;
        bool onTarget;  // else on the new file beside it
    } cases[] = {
        {"the file may not be written", FileOperation::Open, true},
        {"the file cannot be read", FileOperation::Read, true},
        {"the file cannot be closed", FileOperation::Close, true},
        {"the folder takes no new file", FileOperation::Open, false},
        {"the new content cannot be written", FileOperation::Write, false},
        {"the new content cannot be flushed", FileOperation::Flush, false},
        {"the new file cannot be closed", FileOperation::Close, false},
        {"the new file cannot replace the old one", FileOperation::Rename, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        givenFile(before);
        {
            // A nonzero result makes the operation fail with that error, 0 lets it go on. With
            // Open and onTarget false, opening set.ini still works and opening another path fails;
            // with Rename, the path to match is that of the file being replaced.
            const FileCallHookScope refusing([&](FileOperation operation, const std::string& path) {
                return operation == c.operation && (path == target) == c.onTarget ? EACCES : 0;
            });
            // Replacing a key, adding one and deleting a section must each fail without a trace,
            // as the content is compared only after all three.
            EXPECT_EQ(test::writeProfile("a", "k", "2", file), 0);
            EXPECT_EQ(test::writeProfile("a", "new", "2", file), 0);
            EXPECT_EQ(test::writeProfile("a", {}, {}, file), 0);
        }
        EXPECT_EQ(content(), before);
        EXPECT_EQ(entriesInFolder(), 1u);
        // The hook's scope has ended, so the same write now succeeds; givenFile restores the old
        // content for the next case.
        EXPECT_NE(test::writeProfile("a", "k", "2", file), 0);  // nothing stays in the way
    }
}

#ifndef _WIN32
// Runs the action as an ordinary user, so that permissions are enforced even when the tests run as root;
// returns its result, or nothing when the user cannot be changed.
std::optional<int> asOrdinaryUser(const std::function<int()>& action) {
    if (::geteuid() != 0) return action();
    // A process that has given up root cannot take it back, so the change of user happens in a
    // child and the test process stays as it was.
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr unsigned kNobody = 65534;
        // The group goes first, because after setuid the process would no longer have the right to
        // change it. Exit code 100 is kept for this failure; the action's result is reduced to 0
        // or 1, since an exit status carries only eight bits and a result of 256 would arrive as
        // 0.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
        ::_exit(action() != 0 ? 1 : 0);
    }
    int status = 0;
    // A child ended by a signal has no exit code to trust, so it counts as no result.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 100) return std::nullopt;
    return WEXITSTATUS(status);
}

// Renaming over a file needs write permission on the folder only, so the read-only file in a
// writable folder is refused only because the service also asks whether the target itself may be
// written. The read-only folder fails the other way round: the file is writable, but no new one
// can be made beside it.
TEST_F(ProfileFileWriteTest, AFileOrFolderThatMayNotBeWrittenGivesZero) {
    const std::string before = "[a]\r\nk=1\r\n";
    const struct {
        const char* what;
        // The ordinary user may not own these files, so the bits for others must grant or deny the
        // access too.
        unsigned folderMode, fileMode;
        bool written;
    } cases[] = {
        {"both writable", 0777, 0666, true},
        {"a read-only file", 0777, 0444, false},
        {"a read-only folder", 0555, 0666, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the owner full access again before the file is prepared, whatever mode the
        // previous case left.
        ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
        givenFile(before);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        // Comes after givenFile, which may need to create the file in the folder.
        ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);
        const auto result = asOrdinaryUser([&] { return test::writeProfile("a", "k", "2", file); });
        if (!result) GTEST_SKIP() << "cannot run as an ordinary user";
        EXPECT_EQ(*result != 0, c.written);
        EXPECT_EQ(content(), c.written ? "[a]\r\nk=2\r\n" : before);
        EXPECT_EQ(entriesInFolder(), 1u);
    }
}

#else
TEST_F(ProfileFileWriteTest, AReadOnlyFileGivesZeroAndAHiddenOneStaysHidden) {
    const std::string before = "[a]\r\nk=1\r\n";
    givenFile(before);
    test::addFileAttributes(file, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(test::writeProfile("a", "k", "2", file), 0);
    EXPECT_EQ(content(), before);

    // Sets the whole attribute set, so it also clears the read-only attribute, which would make
    // the next write fail.
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_NE(test::writeProfile("a", "k", "2", file), 0);
    EXPECT_EQ(content(), "[a]\r\nk=2\r\n");
    EXPECT_NE(test::fileAttributes(file) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(entriesInFolder(), 1u);
}
#endif

// Windows' own service would write these texts as they are; both services refuse them.
class ProfileFileStructureTest : public test::EachProfileService {
protected:
    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "set.ini";
};

// Each text would read back as something else: key "k=j" with "v" as key "k" with "j=v", text
// "v\r\nj=w" as a second key "j", and " \t;k" as a comment once its leading blanks are skipped.
// Deletes are held to the same rule for section names, and an absent section is refused whatever
// the other arguments are.
TEST_P(ProfileFileStructureTest, WritesThatWouldChangeTheFilesStructureAreRefused) {
    const std::string before = "[a]\r\nk=1\r\n";
    const struct {
        Arg section, key, text;
    } cases[] = {
        {"a\r\n[b", "k", "v"}, {"a\nb", "k", "v"}, {"a\rb", "k", "v"},     {"a]b", "k", "v"}, {"a]", {}, {}},
        {"a", "k\nj", "v"},    {"a", "k\r", "v"},  {"a", "k=j", "v"},      {"a", ";k", "v"},  {"a", " \t;k", "v"},
        {"a", "[k", "v"},      {"a", " [k]", "v"}, {"a", "k", "v\r\nj=w"}, {"a", "k", "v\n"}, {"a", "k", "\r"},
        {{}, "k", "v"},        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        // Spells out absent arguments, so that a failure report tells them from empty ones.
        SCOPED_TRACE(c.section.value_or("(absent)") + " / " + c.key.value_or("(absent)") + " / " +
                     c.text.value_or("(absent)"));
        test::writeBytes(file, test::bytesOf(before));
        EXPECT_EQ(test::writeProfile(c.section, c.key, c.text, file, service()), 0);
        EXPECT_EQ(test::textOf(file), before);
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            1);
    }
    // Without a file name, null or empty, the write is refused too.
    EXPECT_EQ(service().writeString("a", "k", "v", nullptr), 0);
    EXPECT_EQ(service().writeString("a", "k", "v", ""), 0);
}

// Without this the TEST_P above would have no parameters to run with. On Windows it makes two
// instances, and SetUp skips the system's where that service does not keep the bytes.
KESTRAVON_WITH_EACH_PROFILE_SERVICE(ProfileFileStructureTest);

}  // namespace
}  // namespace kestravon
