#include "platform/ReplacementFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "TestFiles.h"
#include "platform/FileCallHook.h"

namespace kestravon {
namespace {

using test::Bytes;

class ReplacementFileTest : public ::testing::Test {
protected:
    void TearDown() override { setFileCallHook({}); }

    std::size_t entriesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder.path()),
                                                      std::filesystem::directory_iterator()));
    }

    test::TemporaryFolder folder;
};

TEST_F(ReplacementFileTest, CommitReplacesTheTargetAndKeepsItsPermissions) {
    const std::string target = (folder / "set.ini").string();
    test::writeBytes(target, {1, 2, 3});
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    {
        ReplacementFile replacement(target);
        const Bytes content = {9, 8};
        replacement.file().writeAt(0, content);
        EXPECT_EQ(test::readBytes(target), (Bytes{1, 2, 3}));  // untouched until the commit
        replacement.commit();
    }
    EXPECT_EQ(test::readBytes(target), (Bytes{9, 8}));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(ReplacementFileTest, ANewTargetGetsThePermissionsAskedFor) {
    const std::string target = (folder / "new.bin").string();
    ReplacementFile replacement(target, 0600);
    replacement.commit();
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(ReplacementFileTest, ADroppedOrFailedReplacementLeavesOnlyTheOldTarget) {
    const std::string target = (folder / "set.ini").string();
    test::writeBytes(target, {1, 2, 3});
    { ReplacementFile dropped(target); }
    EXPECT_EQ(entriesInFolder(), 1u);

    for (const FileOperation failing : {FileOperation::Flush, FileOperation::Rename}) {
        setFileCallHook([failing](FileOperation operation, const std::string&) { return operation == failing ? EIO : 0; });
        try {
            ReplacementFile replacement(target);
            const Bytes content = {7};
            replacement.file().writeAt(0, content);
            replacement.commit();
            ADD_FAILURE() << "the commit went through";
        } catch (const FileError& failure) {
            EXPECT_EQ(failure.operation(), failing);
        }
        setFileCallHook({});
        EXPECT_EQ(test::readBytes(target), (Bytes{1, 2, 3}));
        EXPECT_EQ(entriesInFolder(), 1u);
    }
}

TEST_F(ReplacementFileTest, AMissingFolderIsAFailure) {
    EXPECT_THROW(ReplacementFile((folder / "no" / "set.ini").string()), FileError);
}

}  // namespace
}  // namespace kestravon
