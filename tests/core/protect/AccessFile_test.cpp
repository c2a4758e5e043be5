/*
 * Checks how a plain Access database is recognised from its first bytes, which engine format those
 * bytes give, and which lock file is found beside a database path. The first two tests pass
 * hand-built heads as byte vectors and then repeat the check on real fixture databases. The lock
 * file test works on names in a temporary folder of its own, so nothing carries over from one test
 * to another.
 */
#include "protect/AccessFile.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/File.h"

namespace kestravon {
namespace {

test::Bytes bytesOf(const std::string& text) { return test::Bytes(text.begin(), text.end()); }

TEST(AccessFile, OnlyThePlainAccessSignatureLooksPlain) {
    // The explicit length keeps all four bytes; without it the string would end at the leading
    // zero and be empty.
    const std::string mark("\x00\x01\x00\x00", 4);
    const struct {
        std::string head;
        bool plain;
    } cases[] = {
        {mark + "Standard Jet DB", true},
        {mark + "Standard ACE DB", true},
        {mark + "Standard Jet DB" + std::string(100, '\x7F'), true},
        {mark + "Standard Jet D", false},  // cut short
        {mark + "standard jet db", false},
        {mark + "Standard ACE DC", false},
        {std::string("\x00\x02\x00\x00", 4) + "Standard Jet DB", false},
        {std::string("\x01\x01\x00\x00", 4) + "Standard Jet DB", false},
        {"Standard Jet DB", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(looksLikePlainAccessFile(bytesOf(c.head)), c.plain) << c.head.substr(4);

    for (const char* fixture : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        EXPECT_TRUE(looksLikePlainAccessFile(test::readBytes(test::testDataPath(fixture)))) << fixture;
    }
}

TEST(AccessFile, TheEngineOfAPlainAccessFile) {
    // Four mark bytes, fifteen letters and a zero make 20 bytes, so whatever is appended starts at
    // offset 20, where the version byte lies. For Jet, 0 there gives Jet3 and 1 or 2 gives Jet4,
    // while a head that stops at 20 bytes counts as Jet3. The Ace cases give Ace with or without a
    // version byte.
    const std::string jet = std::string("\x00\x01\x00\x00", 4) + "Standard Jet DB" + std::string(1, '\0');
    const std::string ace = std::string("\x00\x01\x00\x00", 4) + "Standard ACE DB" + std::string(1, '\0');
    const std::string version0 = std::string("\0", 1) + std::string(2, '\0');
    const struct {
        std::string head;
        std::optional<AccessFormat> format;
    } cases[] = {
        {jet + version0, AccessFormat::Jet3},
        {jet + "\x01", AccessFormat::Jet4},
        {jet + "\x02", AccessFormat::Jet4},
        {jet, AccessFormat::Jet3},  // ends before the version byte
        {ace + "\x02", AccessFormat::Ace},
        {ace + "\x05", AccessFormat::Ace},
        {ace, AccessFormat::Ace},
        {std::string("\x00\x01\x00\x00", 4) + "Standard Xyz DB\x00\x01", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(plainAccessFormat(bytesOf(c.head)), c.format) << c.head.substr(4);

    const struct {
        const char* fixture;
        AccessFormat format;
    } fixtures[] = {
        {"nwind.mdb", AccessFormat::Jet3},
        {"DateTestDatabase.mdb", AccessFormat::Jet4},
        {"ASampleDatabase.accdb", AccessFormat::Ace},
    };
    for (const auto& f : fixtures) {
        EXPECT_EQ(plainAccessFormat(test::readBytes(test::testDataPath(f.fixture))), f.format) << f.fixture;
    }
}

TEST(AccessFile, TheLockFileBesideAnAccessDatabase) {
    test::TemporaryFolder folder;
    const auto path = [&](const char* name) { return (folder / name).string(); };
    // Empty files are enough, as only their presence matters. The databases themselves are not
    // created, so the lookup has to work from the path alone.
    test::writeBytes(folder / "jet.ldb", {});
    test::writeBytes(folder / "ace.laccdb", {});
    test::writeBytes(folder / "WIN.LDB", {});
    test::writeBytes(folder / "other.ldb", {});
    std::filesystem::create_directory(folder / "dir.mdb");

    EXPECT_EQ(existingAccessLockFile(path("jet.mdb")), path("jet.ldb"));
    EXPECT_EQ(existingAccessLockFile(path("jet.MDB")), path("jet.ldb"));
    EXPECT_EQ(existingAccessLockFile(path("ace.accdb")), path("ace.laccdb"));
    // Windows finds the capitals under either spelling; any that leads to the file will do.
    const auto capitals = existingAccessLockFile(path("WIN.MDB"));
    // Stops the test before an empty optional would be dereferenced below.
    ASSERT_TRUE(capitals.has_value());
    EXPECT_TRUE(sameFile(*capitals, path("WIN.LDB"))) << *capitals;
    EXPECT_EQ(existingAccessLockFile(path("ace.mdb")), std::nullopt);  // .laccdb belongs to .accdb only
    EXPECT_EQ(existingAccessLockFile(path("jet.accdb")), std::nullopt);
    // other.ldb does exist, so the empty result comes from the extension of the asked path and not
    // from a lack of a lock file. The same holds for jet.accdb above, with jet.ldb present.
    EXPECT_EQ(existingAccessLockFile(path("other.bin")), std::nullopt);
    EXPECT_EQ(existingAccessLockFile(path("other")), std::nullopt);
    EXPECT_EQ(existingAccessLockFile(path("dir.mdb/db")), std::nullopt);  // the dot is the folder's
}

}  // namespace
}  // namespace kestravon
