#include "platform/File.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "TestFiles.h"
#include "platform/FileCallHook.h"

namespace kestravon {
namespace {

using test::Bytes;

class FileTest : public ::testing::Test {
protected:
    void TearDown() override { setFileCallHook({}); }
    test::TemporaryFolder folder;
};

TEST_F(FileTest, ReadsUpToTheEndAndWritesAtAPosition) {
    const auto path = folder / "data.bin";
    test::writeBytes(path, {1, 2, 3, 4, 5});
    File file = File::open(path.string(), File::Access::ReadWrite);

    Bytes buffer(8, 0xEE);
    EXPECT_EQ(file.readAt(2, buffer), 3u);
    EXPECT_EQ(buffer, (Bytes{3, 4, 5, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

    const Bytes tail = {9, 9, 9};
    file.writeAt(4, tail);
    file.flush();
    EXPECT_EQ(file.size(), 7u);
    file.truncate(6);
    file.close();
    EXPECT_EQ(test::readBytes(path), (Bytes{1, 2, 3, 4, 9, 9}));
}

TEST_F(FileTest, OpeningRefusesWhatIsNotAnOrdinaryFile) {
    const struct {
        std::string path;
        int errorCode;
    } cases[] = {
        {(folder / "missing.mdb").string(), ENOENT},
        {folder.path().string(), EISDIR},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        for (const auto access : {File::Access::Read, File::Access::ReadWrite}) {
            try {
                File::open(c.path, access);
                ADD_FAILURE() << "opened " << c.path;
            } catch (const FileError& failure) {
                EXPECT_EQ(failure.errorCode(), c.errorCode) << c.path;
                EXPECT_EQ(failure.operation(), FileOperation::Open);
                EXPECT_EQ(failure.path(), c.path);
            }
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.mdb"));
}

TEST_F(FileTest, CreatingNewRefusesAnExistingFile) {
    const auto path = (folder / "new.bin").string();
    File::createNew(path, 0600).close();
    EXPECT_EQ(pathKind(path), PathKind::OrdinaryFile);
    EXPECT_THROW(File::createNew(path, 0600), FileError);
}

TEST_F(FileTest, TheHookMakesTheChosenCallFail) {
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, {1, 2, 3});
    File file = File::open(path, File::Access::ReadWrite);
    setFileCallHook([](FileOperation operation, const std::string&) { return operation == FileOperation::Write ? EIO : 0; });

    const Bytes bytes = {7};
    try {
        file.writeAt(0, bytes);
        FAIL() << "the write went through";
    } catch (const FileError& failure) {
        EXPECT_EQ(failure.errorCode(), EIO);
        EXPECT_EQ(failure.operation(), FileOperation::Write);
    }
    Bytes buffer(3);
    EXPECT_EQ(file.readAt(0, buffer), 3u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3}));
}

TEST_F(FileTest, AnExclusiveLockIsRefusedToASecondHolder) {
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, {1});
    File first = File::open(path, File::Access::ReadWrite);
    File second = File::open(path, File::Access::ReadWrite);
    EXPECT_TRUE(first.tryLockExclusive());
    EXPECT_FALSE(second.tryLockExclusive());
    first.close();
    EXPECT_TRUE(second.tryLockExclusive());
}

TEST_F(FileTest, PathKindsAndLengths) {
    const auto path = (folder / "data.bin").string();
    test::writeBytes(path, Bytes(1234));
    EXPECT_EQ(pathKind(path), PathKind::OrdinaryFile);
    EXPECT_EQ(pathKind(folder.path().string()), PathKind::Folder);
    EXPECT_EQ(pathKind((folder / "nothing").string()), PathKind::Missing);
    EXPECT_EQ(fileLength(path), 1234u);
    EXPECT_EQ(fileLength(folder.path().string()), std::nullopt);
    EXPECT_EQ(fileLength(""), std::nullopt);
}

TEST_F(FileTest, SameFileFollowsLinksButNotEqualContent) {
    const auto path = (folder / "data.bin").string();
    const auto copy = (folder / "copy.bin").string();
    const auto hardLink = (folder / "hard.bin").string();
    const auto symbolicLink = (folder / "soft.bin").string();
    test::writeBytes(path, {1, 2});
    test::writeBytes(copy, {1, 2});
    std::filesystem::create_hard_link(path, hardLink);
    std::filesystem::create_symlink("data.bin", symbolicLink);

    EXPECT_TRUE(sameFile(path, (folder.path() / "." / "data.bin").string()));
    EXPECT_TRUE(sameFile(path, hardLink));
    EXPECT_TRUE(sameFile(symbolicLink, path));
    EXPECT_FALSE(sameFile(path, copy));
    EXPECT_FALSE(sameFile(path, (folder / "nothing").string()));
    EXPECT_FALSE(sameFile((folder / "nothing").string(), (folder / "nothing").string()));
}

TEST_F(FileTest, ReplacingAndRemoving) {
    const auto from = (folder / "new.bin").string();
    const auto to = (folder / "old.bin").string();
    test::writeBytes(from, {1});
    test::writeBytes(to, {2});
    replaceFile(from, to);
    flushFolderOf(to);
    EXPECT_EQ(test::readBytes(to), Bytes{1});
    EXPECT_EQ(pathKind(from), PathKind::Missing);
    removeFile(to);
    EXPECT_EQ(pathKind(to), PathKind::Missing);
    EXPECT_THROW(removeFile(to), FileError);
}

}  // namespace
}  // namespace kestravon
