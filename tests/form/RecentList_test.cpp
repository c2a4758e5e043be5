// The recent databases in the path box's list, kept in set.ini, as the form keeps them.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "FormFixture.h"
#include "StoredRecentList.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::u16string>;

class RecentListFormTest : public test::FormFixture {
protected:
    std::u16string file(const char* name) const {
        const fs::path path = files / name;
        if (!fs::exists(path)) test::writeBytes(path, {1, 2, 3});
        return path.u16string();
    }

    Paths stored() const { return test::storedRecentList(setIni); }

    static Paths newestFirst(Paths paths) {
        paths.resize(10);
        return paths;
    }

    void expectList(const Paths& paths) const {
        EXPECT_EQ(stored(), newestFirst(paths));
        EXPECT_EQ(view->items(), newestFirst(paths));
        EXPECT_EQ(view->pathText(), paths.front());
    }
};

TEST_F(RecentListFormTest, TheFirstStartShowsTenEmptyItemsAndCreatesNoFile) {
    EXPECT_EQ(view->items(), newestFirst({}));
    EXPECT_EQ(view->pathText(), u"");
    EXPECT_FALSE(fs::exists(setIni));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(RecentListFormTest, EachRecordingGoesToTheTopRepeatsIncludedAndTheNextRunShowsTheList) {
    const std::u16string a = file("a.mdb"), b = file("b.mdb");
    view->typePath(a);
    expectList({a});
    view->typePath(b);
    expectList({b, a});
    view->typePath(a);
    expectList({a, b, a});

    start();
    expectList({a, b, a});
}

TEST_F(RecentListFormTest, ElevenRecordingsKeepTheLastTenNewestFirst) {
    Paths paths;
    for (int i = 0; i < 11; ++i) {
        const std::u16string path = file(("db" + std::to_string(i) + ".mdb").c_str());
        view->typePath(path);
        paths.insert(paths.begin(), path);
    }
    paths.pop_back();
    expectList(paths);
}

TEST_F(RecentListFormTest, OnlyATextThatNamesAnOrdinaryFileAndComesBackExactlyIsRecorded) {
    const fs::path hidden = files / "hidden.mdb";
    test::writeBytes(hidden, {1});
#ifdef _WIN32
    test::addFileAttributes(hidden, 0x2);  // FILE_ATTRIBUTE_HIDDEN
    const fs::path named = files / "hidden.mdb";
#else
    const fs::path named = files / ".hidden.mdb";
    fs::rename(hidden, named);
#endif
    const std::u16string separator(1, kFolderSeparator);
    const Paths notRecorded = {
        named.u16string(),                              // hidden
        files.path().u16string(),                       // a folder without its trailing separator
        (files / "missing.mdb").u16string(),            //
        u"",                                            //
        fs::path(database("Umsätze.mdb")).u16string(),  // no byte of its own in code page 1251
        (files / std::string(300, 'n')).u16string(),    // longer than set.ini gives back
    };
    for (const std::u16string& text : notRecorded) view->typePath(text);
    EXPECT_FALSE(fs::exists(setIni));
    EXPECT_EQ(view->items(), newestFirst({}));

    // A folder with its trailing separator that holds a file, and a pattern that matches one, are recorded
    // as they were typed.
    file("a.mdb");
    view->typePath(files.path().u16string() + separator);
    view->typePath((files / "*.mdb").u16string());
    expectList({(files / "*.mdb").u16string(), files.path().u16string() + separator});
}

TEST_F(RecentListFormTest, PickingAnItemRecordsNothing) {
    const std::u16string a = file("a.mdb"), b = file("b.mdb");
    view->typePath(a);
    view->typePath(b);
    const test::Bytes before = test::readBytes(setIni);
    view->pickItem(1);
    EXPECT_EQ(view->pathText(), a);
    EXPECT_EQ(test::readBytes(setIni), before);
    EXPECT_EQ(view->items(), newestFirst({b, a}));
}

// Keeps set.ini from being written while it lives: read-only, which stops the superuser too; on Windows
// held open by another program that lets others read it only, as Wine's profile service writes a
// read-only file all the same.
class RefusedWrites {
public:
    explicit RefusedWrites(const fs::path& file) : file_(file) {
#ifdef _WIN32
        holder_ = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(holder_, INVALID_HANDLE_VALUE);
#else
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
#endif
    }
    ~RefusedWrites() {
#ifdef _WIN32
        ::CloseHandle(holder_);
#else
        fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add);
#endif
    }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

private:
    fs::path file_;
#ifdef _WIN32
    HANDLE holder_ = INVALID_HANDLE_VALUE;
#endif
};

// The commands use what the user chose: not the old entry "0" that set.ini gives back.
TEST_F(RecentListFormTest, AFailedRecordingShowsTheOldEntriesButKeepsTheTextAndTheCaret) {
    const std::u16string a = file("a.mdb"), b = file("b.mdb");
    view->typePath(a);
    const test::Bytes before = test::readBytes(setIni);
    {
        const RefusedWrites refused(setIni);
        view->typePath(b, 3);  // the user typing in the middle of the text
    }
    EXPECT_EQ(test::readBytes(setIni), before);
    EXPECT_EQ(stored(), newestFirst({a}));
    EXPECT_EQ(view->items(), newestFirst({a}));
    EXPECT_EQ(view->pathText(), b);
    EXPECT_EQ(view->caret(), 3u);
    EXPECT_TRUE(prompter.messages().empty());
}

}  // namespace
}  // namespace kestravon
