#include "settings/SettingsLocation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "TestFiles.h"
#include "platform/FileCallHook.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

class SettingsLocationTest : public ::testing::Test {
protected:
    void TearDown() override { setFileCallHook({}); }

    // Makes the executable's folder refuse new files, as a system folder refuses an ordinary user.
    void refuseNewFilesInExecutableFolder() {
        setFileCallHook([folder = programFolder.string()](FileOperation operation, const std::string& path) {
            return operation == FileOperation::Open && path.starts_with(folder + "/") ? EACCES : 0;
        });
    }

    UserFolders userWithConfigHome() const { return {.configHome = configHome.string(), .home = home.string()}; }

    static std::size_t entriesIn(const fs::path& folder) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    static unsigned permissionsOf(const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }

    test::TemporaryFolder scratch;
    fs::path programFolder = scratch / "program";
    fs::path home = scratch / "home";
    fs::path configHome = scratch / "config";

    void SetUp() override {
        fs::create_directory(programFolder);
        fs::create_directory(home);
    }
};

TEST_F(SettingsLocationTest, AWritableExecutableFolderKeepsSetIniBesideTheProgram) {
    test::writeBytes(programFolder / "set.ini", {'[', 'L', ']'});
    for (const std::string& folder : {programFolder.string(), programFolder.string() + "/"}) {
        EXPECT_EQ(settingsFilePath(folder, userWithConfigHome()), (programFolder / "set.ini").string());
    }
    // The trial leaves nothing behind and the existing file as it was; no configuration folder is made.
    EXPECT_EQ(entriesIn(programFolder), 1u);
    EXPECT_EQ(test::readBytes(programFolder / "set.ini"), (Bytes{'[', 'L', ']'}));
    EXPECT_FALSE(fs::exists(configHome));
}

TEST_F(SettingsLocationTest, AnExecutableFolderThatRefusesNewFilesSendsSetIniToTheUsersConfiguration) {
    refuseNewFilesInExecutableFolder();
    EXPECT_EQ(settingsFilePath(programFolder.string(), userWithConfigHome()),
              (configHome / "kestravon" / "set.ini").string());
    // Both folders are made, private to the user, ready for the first write; the file itself is not.
    EXPECT_TRUE(fs::is_directory(configHome / "kestravon"));
    EXPECT_EQ(permissionsOf(configHome), 0700u);
    EXPECT_EQ(permissionsOf(configHome / "kestravon"), 0700u);
    EXPECT_FALSE(fs::exists(configHome / "kestravon" / "set.ini"));
    EXPECT_EQ(entriesIn(programFolder), 0u);
}

TEST_F(SettingsLocationTest, AReadOnlyExecutableFolderSendsSetIniToTheUsersConfiguration) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
    ASSERT_EQ(::chmod(programFolder.c_str(), 0555), 0);
    EXPECT_EQ(settingsFilePath(programFolder.string(), userWithConfigHome()),
              (configHome / "kestravon" / "set.ini").string());
}

TEST_F(SettingsLocationTest, TheConfigurationBaseComesFromXdgConfigHomeElseFromHome) {
    refuseNewFilesInExecutableFolder();
    struct Case {
        std::string configHome;
        fs::path expectedFolder;
    };
    const Case cases[] = {
        {configHome.string(), configHome / "kestravon"},
        {"", home / ".config" / "kestravon"},
        {"relative/config", home / ".config" / "kestravon"},  // only an absolute path counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configHome);
        EXPECT_EQ(settingsFilePath(programFolder.string(), {.configHome = c.configHome, .home = home.string()}),
                  (c.expectedFolder / "set.ini").string());
        EXPECT_TRUE(fs::is_directory(c.expectedFolder));
    }
    EXPECT_FALSE(fs::exists(programFolder / "relative"));
}

TEST_F(SettingsLocationTest, AnExistingConfigurationFolderAndItsSetIniAreLeftAsTheyAre) {
    refuseNewFilesInExecutableFolder();
    fs::create_directories(configHome / "kestravon");
    ASSERT_EQ(::chmod((configHome / "kestravon").c_str(), 0750), 0);
    test::writeBytes(configHome / "kestravon" / "set.ini", {'x'});
    EXPECT_EQ(settingsFilePath(programFolder.string(), userWithConfigHome()),
              (configHome / "kestravon" / "set.ini").string());
    EXPECT_EQ(permissionsOf(configHome / "kestravon"), 0750u);
    EXPECT_EQ(test::readBytes(configHome / "kestravon" / "set.ini"), (Bytes{'x'}));
}

TEST_F(SettingsLocationTest, WithoutAnyUsableUserFolderSetIniStaysBesideTheProgram) {
    refuseNewFilesInExecutableFolder();
    const std::string portable = (programFolder / "set.ini").string();
    EXPECT_EQ(settingsFilePath(programFolder.string(), {.configHome = "", .home = ""}), portable);
    // The home folder of a system account that has none is not made.
    const fs::path missingHome = scratch / "nonexistent";
    EXPECT_EQ(settingsFilePath(programFolder.string(), {.configHome = "", .home = missingHome.string()}), portable);
    EXPECT_FALSE(fs::exists(missingHome));
}

TEST_F(SettingsLocationTest, AConfigurationFolderThatCannotBeMadeStillGivesItsPathWithoutFailing) {
    refuseNewFilesInExecutableFolder();
    test::writeBytes(scratch / "plain-file", {1});  // a file where a folder should be stops even the superuser
    const fs::path blocked = scratch / "plain-file" / "config";
    EXPECT_EQ(settingsFilePath(programFolder.string(), {.configHome = blocked.string(), .home = home.string()}),
              (blocked / "kestravon" / "set.ini").string());
}

}  // namespace
}  // namespace kestravon
