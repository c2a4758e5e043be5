// Every file-layer call that an INI write makes is made to fail in turn, once or from then on. Until the
// new content has replaced the file, a failure must leave the file exactly as it was (or missing, when
// it was missing) and be reported as 0; the calls after the replacement only make it durable, and the
// write then stands and is reported as done. No temporary file may stay behind either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "FileCallFaults.h"
#include "ProfileFileTesting.h"
#include "platform/FileCallHook.h"

namespace kestravon {
namespace {

using test::Arg;
using test::FailureMode;

// Line ends are mixed on purpose, CR LF above and LF alone under [Window], so the expected bytes
// also show that untouched lines keep their own ends.
const std::string kExisting =
    "; recent databases\r\n"
    "[List]\r\n"
    "0=C:\\db\\a.mdb\r\n"
    "1=C:\\db\\b.mdb\r\n"
    "\r\n"
    "[Window]\n"
    "Left=120\n";

// One write and its file before and after. A missing text deletes the key, and a missing key as
// well deletes the whole section.
struct WriteForm {
    const char* name;
    std::optional<std::string> before;  // nothing: the file does not exist yet
    Arg section, key, text;
    // The exact bytes after a write in which no call fails, optional so that it compares directly
    // with content().
    std::optional<std::string> completed;
};

// The UTF-16 strings hold NULs, so their lengths are given: 18 bytes before, 22 after, as the
// written line gains a CR LF of four bytes. The digit 0 stands as \x30 because a plain 0 after \0
// would join that escape. The text \xC6 is a code page 1251 letter, U+0416, stored low byte first
// as 16 04.
const WriteForm kForms[] = {
    {"set a key in an existing file", kExisting, "List", "1", "C:\\db\\c.mdb",
     "; recent databases\r\n[List]\r\n0=C:\\db\\a.mdb\r\n1=C:\\db\\c.mdb\r\n\r\n[Window]\nLeft=120\n"},
    {"add a key", kExisting, "List", "2", "C:\\db\\c.mdb",
     "; recent databases\r\n[List]\r\n0=C:\\db\\a.mdb\r\n1=C:\\db\\b.mdb\r\n2=C:\\db\\c.mdb\r\n\r\n[Window]\nLeft=120\n"},
    {"add a section", kExisting, "New", "k", "v", kExisting + "[New]\r\nk=v\r\n"},
    {"create a new file", std::nullopt, "List", "0", "C:\\db\\a.mdb", "[List]\r\n0=C:\\db\\a.mdb\r\n"},
    {"delete a key",
     kExisting,
     "List",
     "0",
     {},
     "; recent databases\r\n[List]\r\n1=C:\\db\\b.mdb\r\n\r\n[Window]\nLeft=120\n"},
    {"delete a section", kExisting, "List", {}, {}, "; recent databases\r\n[Window]\nLeft=120\n"},
    {"add a key to a file of CR lines", "[List]\r0=a\r[Window]\rLeft=120", "List", "1", "b",
     "[List]\r0=a\r1=b\r\n[Window]\rLeft=120"},
    {"set a key in a UTF-16 file", std::string("\xFF\xFE[\0L\0]\0\r\0\n\0\x30\0=\0a\0", 18), "L", "0", "\xC6",
     std::string("\xFF\xFE[\0L\0]\0\r\0\n\0\x30\0=\0\x16\x04\r\0\n\0", 22)},
};

class ProfileFileFaultInjectionTest : public ::testing::Test {
protected:
    // Removing first makes every run start alike, and with no content the file stays missing.
    // Other files in the folder are left, so a stray temporary file still shows in later checks.
    void give(const std::optional<std::string>& content) const {
        std::filesystem::remove(file);
        if (content) test::writeBytes(file, test::bytesOf(*content));
    }
    // A missing file gives nothing and an empty one an empty string, so the two never compare
    // equal.
    std::optional<std::string> content() const {
        if (!std::filesystem::exists(file)) return std::nullopt;
        return test::textOf(file);
    }
    std::set<std::string> namesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    std::set<std::string> onlyTheFileIf(bool exists) const {
        return exists ? std::set<std::string>{file.filename().string()} : std::set<std::string>{};
    }
    std::int32_t write(const WriteForm& form) const {
        return test::writeProfile(form.section, form.key, form.text, file);
    }

    test::TemporaryFolder folder;
    // Built from folder, so it must stay declared after it.
    const std::filesystem::path file = folder / "set.ini";
};

// The position (counted from 1) of the call that renames the new content over the file.
int replacingCall(const std::vector<test::FileCall>& calls) {
    const auto rename = std::find_if(
        calls.begin(), calls.end(), [](const test::FileCall& call) { return call.operation == FileOperation::Rename; });
    // 0 means that no call renamed anything; a rename at index 3 gives 4.
    return rename == calls.end() ? 0 : static_cast<int>(rename - calls.begin()) + 1;
}

TEST_F(ProfileFileFaultInjectionTest, NoFailedCallLosesTheFileOrReportsAFailedWriteAsDone) {
    for (const WriteForm& form : kForms) {
        SCOPED_TRACE(form.name);
        give(form.before);
        std::int32_t result = 0;
        // This run without failures gives the number of calls to fail and the place of the rename.
        // The loops below rely on both, hence the ASSERT checks.
        const std::vector<test::FileCall> calls = test::recordFileCalls([&] { result = write(form); });
        ASSERT_NE(result, 0);
        ASSERT_EQ(content(), form.completed);
        ASSERT_EQ(namesInFolder(), onlyTheFileIf(true));
        const int replacing = replacingCall(calls);
        ASSERT_GT(replacing, 0) << "the write replaced nothing";

        for (const auto mode : test::kEveryFailureMode) {
            for (int failing = 1; failing <= static_cast<int>(calls.size()); ++failing) {
                SCOPED_TRACE(testing::Message()
                             << "call " << failing << " of " << calls.size() << test::describe(mode));
                give(form.before);
                {
                    // The scope ends before the checks, so that the failure applies to the write
                    // alone.
                    const FileCallHookScope failingCall = test::failCall(failing, mode);
                    result = write(form);
                }

                // The rename itself counts as before the replacement, since its failure leaves the
                // old file. With the rename as call 4 of 6, failures at 1 to 4 must keep the old
                // content and those at 5 and 6 the new.
                if (failing <= replacing) {
                    EXPECT_EQ(result, 0) << "a failed write was reported as done";
                    EXPECT_EQ(content(), form.before);
                    EXPECT_EQ(namesInFolder(), onlyTheFileIf(form.before.has_value()));
                } else {
                    EXPECT_NE(result, 0) << "a write that stands was reported as failed";
                    EXPECT_EQ(content(), form.completed);
                    EXPECT_EQ(namesInFolder(), onlyTheFileIf(true));
                }
            }
        }
    }
}

TEST_F(ProfileFileFaultInjectionTest, AFailedFolderFlushAfterTheReplacementKeepsTheWrite) {
    // The first form sets key 1 of [List], which the last check reads back, so its place in kForms
    // matters.
    const WriteForm& form = kForms[0];
    give(form.before);
    {
        const FileCallHookScope folderFlushFails([](FileOperation operation, const std::string& path) {
            // Flushes of files and of folders are the same operation; only the path tells them
            // apart, and a file's flush must still succeed for the replacement to be reached.
            const bool folder = std::filesystem::is_directory(test::pathFromUtf8(path));
            return operation == FileOperation::Flush && folder ? EIO : 0;
        });
        EXPECT_NE(write(form), 0);
    }
    EXPECT_EQ(content(), form.completed);
    EXPECT_EQ(test::readProfile("List", "1", {}, 255, file).placed(), "C:\\db\\c.mdb");
}

}  // namespace
}  // namespace kestravon
