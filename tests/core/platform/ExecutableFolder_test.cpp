/*
 * Checks executableFolder() against the running test program itself: the folder it returns must
 * exist and, with a separator and the program's own name appended, must lead to an ordinary file.
 */
#include "platform/ExecutableFolder.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/DirectorySearch.h"
#include "platform/File.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

#ifdef _WIN32
// Must equal the file name of the built test program, or the lookup of it below fails.
constexpr char16_t kProgramName[] = u"platform_tests.exe";
#else
constexpr char16_t kProgramName[] = u"platform_tests";
#endif

TEST(ExecutableFolder, IsTheFolderOfTheRunningProgramWithoutATrailingSeparator) {
    const std::u16string folder = executableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), kFolderSeparator);
    EXPECT_EQ(pathKind(toUtf8(folder)), PathKind::Folder);
    EXPECT_EQ(pathKind(toUtf8(folder + kFolderSeparator + kProgramName)), PathKind::OrdinaryFile);
    // Named without a trailing separator, the folder is no pattern for its files.
    EXPECT_FALSE(MatchesNormalFile(folder));
    EXPECT_TRUE(MatchesNormalFile(folder + kFolderSeparator));
}

}  // namespace
}  // namespace kestravon
