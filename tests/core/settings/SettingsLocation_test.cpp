#include "settings/SettingsLocation.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "TestFiles.h"
#include "platform/DirectorySearch.h"
#include "platform/FileCallHook.h"
#include "platform/ProgramFolders.h"
#include "settings/InstalledCopy.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::utf8Path;

#ifdef _WIN32
constexpr const char* kFolderName = "Kestravon";
#else
constexpr const char* kFolderName = "kestravon";
#endif

class SettingsLocationTest : public ::testing::Test {
protected:
    // Makes the executable's folder refuse new files while the scope lives, as a system folder refuses an
    // ordinary user.
    FileCallHookScope refusingNewFilesInExecutableFolder() const {
        return FileCallHookScope([folder = utf8Path(programFolder)](FileOperation operation, const std::string& path) {
            return operation == FileOperation::Open && path.starts_with(folder) && path.size() > folder.size() &&
                           (path[folder.size()] == '/' || path[folder.size()] == '\\')
                       ? EACCES
                       : 0;
        });
    }

    UserFolders userWithConfigHome() const { return {.configHome = utf8Path(configHome), .home = utf8Path(home)}; }

    static std::size_t entriesIn(const fs::path& folder) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

#ifndef _WIN32
    static unsigned permissionsOf(const fs::path& path) { struct stat status { };
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }
#endif

    // Must stay declared before the three paths, whose initialisers use it; members are
    // initialised in declaration order.
    test::TemporaryFolder scratch;
    fs::path programFolder = scratch / "program";
    fs::path home = scratch / "home";
    fs::path configHome = scratch / "config";

    // Leaves configHome out on purpose: tests check both that it is made when needed and that it
    // is not made when set.ini stays beside the program.
    void SetUp() override {
        fs::create_directory(programFolder);
        fs::create_directory(home);
    }
};

TEST_F(SettingsLocationTest, AWritableExecutableFolderKeepsSetIniBesideTheProgram) {
    test::writeBytes(programFolder / "set.ini", {'[', 'L', ']'});
    // A folder given with its trailing separator has to yield the same path, without a doubled
    // separator.
    const std::string withSeparator = utf8Path(programFolder) + static_cast<char>(kFolderSeparator);
    for (const std::string& folder : {utf8Path(programFolder), withSeparator}) {
        EXPECT_EQ(settingsFilePath(folder, userWithConfigHome()), utf8Path(programFolder / "set.ini"));
    }
    // The trial leaves nothing behind and the existing file as it was; no configuration folder is made.
    EXPECT_EQ(entriesIn(programFolder), 1u);
    EXPECT_EQ(test::readBytes(programFolder / "set.ini"), (Bytes{'[', 'L', ']'}));
    EXPECT_FALSE(fs::exists(configHome));
}

TEST_F(SettingsLocationTest, AnExecutableFolderThatRefusesNewFilesSendsSetIniToTheUsersConfiguration) {
    const FileCallHookScope refusing = refusingNewFilesInExecutableFolder();
    EXPECT_EQ(settingsFilePath(utf8Path(programFolder), userWithConfigHome()),
              utf8Path(configHome / kFolderName / "set.ini"));
    // Both folders are made, private to the user, ready for the first write; the file itself is not.
    EXPECT_TRUE(fs::is_directory(configHome / kFolderName));
#ifndef _WIN32
    EXPECT_EQ(permissionsOf(configHome), 0700u);
    EXPECT_EQ(permissionsOf(configHome / kFolderName), 0700u);
#endif
    EXPECT_FALSE(fs::exists(configHome / kFolderName / "set.ini"));
    EXPECT_EQ(entriesIn(programFolder), 0u);
}

#ifndef _WIN32
TEST_F(SettingsLocationTest, AReadOnlyExecutableFolderSendsSetIniToTheUsersConfiguration) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
    ASSERT_EQ(::chmod(programFolder.c_str(), 0555), 0);
    EXPECT_EQ(settingsFilePath(programFolder.string(), userWithConfigHome()),
              (configHome / "kestravon" / "set.ini").string());
}

TEST_F(SettingsLocationTest, TheConfigurationBaseComesFromXdgConfigHomeElseFromHome) {
    const FileCallHookScope refusing = refusingNewFilesInExecutableFolder();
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
#else
TEST_F(SettingsLocationTest, TheConfigurationBaseIsTheApplicationDataFolderGivenFromADriveOrAShare) {
    const FileCallHookScope refusing = refusingNewFilesInExecutableFolder();
    EXPECT_EQ(settingsFilePath(utf8Path(programFolder), userWithConfigHome()),
              utf8Path(configHome / kFolderName / "set.ini"));
    // Without an application data folder, or with one that depends on the current drive or folder,
    // there is no other place: the home folder holds no configuration on Windows.
    const std::string portable = utf8Path(programFolder / "set.ini");
    for (const std::string& base :
         {std::string(), std::string("relative\\config"), std::string("C:config"), std::string("\\config")}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(settingsFilePath(utf8Path(programFolder), {.configHome = base, .home = utf8Path(home)}), portable);
    }
    EXPECT_TRUE(fs::is_empty(home));
}

// The installer puts the program into a folder of its own under Program Files: such a copy keeps its list
// for the user and opens its first dialog in the user's documents, wherever Windows has these folders.
TEST_F(SettingsLocationTest, ACopyUnderProgramFilesIsInstalledAndOpensInTheUsersDocuments) {
    const std::vector<std::string> programFolders = systemProgramFolders();
    ASSERT_FALSE(programFolders.empty());
    const UserFolders user{
        .configHome = utf8Path(configHome), .home = utf8Path(home), .documents = utf8Path(home / "Документы")};
    for (const std::string& programFiles : programFolders) {
        SCOPED_TRACE(programFiles);
        const fs::path installed =
            test::pathFromUtf8(programFiles) / ("Kestravon test " + std::to_string(::GetCurrentProcessId()));
        fs::create_directories(installed / "bin");
        for (const fs::path& folder : {installed, installed / "bin"}) {
            EXPECT_TRUE(runsInstalled(utf8Path(folder)));
            EXPECT_EQ(settingsFilePath(utf8Path(folder), user), utf8Path(configHome / kFolderName / "set.ini"));
            EXPECT_EQ(firstDialogFolder(utf8Path(folder), user), user.documents);
        }
        // Named in other letter case, as Windows names folders without regard to it.
        std::string otherCase = utf8Path(installed);
        for (char& c : otherCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(runsInstalled(otherCase)) << otherCase;
        fs::remove_all(installed);
        EXPECT_EQ(firstDialogFolder(utf8Path(installed), {.configHome = "", .home = utf8Path(home)}), utf8Path(home));
    }
    // A folder named like Program Files elsewhere is another folder.
    const fs::path lookalike = scratch / "Program Files" / "Kestravon";
    fs::create_directories(lookalike);
    EXPECT_FALSE(runsInstalled(utf8Path(lookalike)));
    EXPECT_EQ(firstDialogFolder(utf8Path(lookalike), user), utf8Path(lookalike));
}

TEST(SettingsLocationOnWindows, TheUsersFoldersComeFromTheShell) {
    const UserFolders user = userFoldersFromEnvironment();
    EXPECT_TRUE(fs::is_directory(test::pathFromUtf8(user.configHome))) << user.configHome;
    EXPECT_TRUE(fs::is_directory(test::pathFromUtf8(user.home))) << user.home;
    EXPECT_EQ(test::pathFromUtf8(user.configHome).filename(), fs::path("Roaming")) << user.configHome;
    EXPECT_TRUE(fs::is_directory(test::pathFromUtf8(user.documents))) << user.documents;
    for (const std::string& folder : systemProgramFolders())
        EXPECT_TRUE(fs::is_directory(test::pathFromUtf8(folder))) << folder;
}
#endif

TEST_F(SettingsLocationTest, AnExistingConfigurationFolderAndItsSetIniAreLeftAsTheyAre) {
    const FileCallHookScope refusing = refusingNewFilesInExecutableFolder();
    fs::create_directories(configHome / kFolderName);
#ifndef _WIN32
    ASSERT_EQ(::chmod((configHome / kFolderName).c_str(), 0750), 0);
#endif
    test::writeBytes(configHome / kFolderName / "set.ini", {'x'});
    EXPECT_EQ(settingsFilePath(utf8Path(programFolder), userWithConfigHome()),
              utf8Path(configHome / kFolderName / "set.ini"));
#ifndef _WIN32
    EXPECT_EQ(permissionsOf(configHome / kFolderName), 0750u);
#endif
    EXPECT_EQ(test::readBytes(configHome / kFolderName / "set.ini"), (Bytes{'x'}));
}

TEST_F(SettingsLocationTest, WithoutAnyUsableUserFolderSetIniStaysBesideTheProgram) {
    const FileCallHookScope refusing = refusingNewFilesInExecutableFolder();
    const std::string portable = utf8Path(programFolder / "set.ini");
    EXPECT_EQ(settingsFilePath(utf8Path(programFolder), {.configHome = "", .home = ""}), portable);
    // The home folder of a system account that has none is not made.
    const fs::path missingHome = scratch / "nonexistent";
    EXPECT_EQ(settingsFilePath(utf8Path(programFolder), {.configHome = "", .home = utf8Path(missingHome)}), portable);
    EXPECT_FALSE(fs::exists(missingHome));
}

TEST_F(SettingsLocationTest, AConfigurationFolderThatCannotBeMadeStillGivesItsPathWithoutFailing) {
    const FileCallHookScope refusing = refusingNewFilesInExecutableFolder();
    test::writeBytes(scratch / "plain-file", {1});  // a file where a folder should be stops even the superuser
    const fs::path blocked = scratch / "plain-file" / "config";
    EXPECT_EQ(settingsFilePath(utf8Path(programFolder), {.configHome = utf8Path(blocked), .home = utf8Path(home)}),
              utf8Path(blocked / kFolderName / "set.ini"));
}

// Run as root, an installed copy wrote /usr/bin/set.ini, which removing the package left behind, since the
// superuser may write there.
TEST_F(SettingsLocationTest, AnInstalledCopyAlwaysKeepsSetIniInTheUsersConfiguration) {
    const std::vector<std::string> installed = installationBinaryFolders();
    // Without this, an empty list would let the loop pass without checking anything.
    ASSERT_FALSE(installed.empty());
    for (const std::string& folder : installed) {
        SCOPED_TRACE(folder);
        // These are real system folders, which may already hold a set.ini, so the test compares
        // before and after instead of expecting none.
        const bool hadSetIni = fs::exists(test::pathFromUtf8(folder) / "set.ini");
        EXPECT_TRUE(runsInstalled(folder));
        // No hook is set here: the configuration folder must be chosen because the copy is
        // installed, not because a trial write failed.
        EXPECT_EQ(settingsFilePath(folder, userWithConfigHome()), utf8Path(configHome / kFolderName / "set.ini"));
        EXPECT_EQ(fs::exists(test::pathFromUtf8(folder) / "set.ini"), hadSetIni);
        EXPECT_EQ(firstDialogFolder(folder, userWithConfigHome()), utf8Path(home));
        // Without any folder of the user's, no list is kept rather than one in the program's folder.
        EXPECT_EQ(settingsFilePath(folder, {.configHome = "", .home = ""}), "");
        // The dialog still needs some folder to start in, so unlike the settings path it falls
        // back to the program's folder.
        EXPECT_EQ(firstDialogFolder(folder, {.configHome = "", .home = ""}), folder);
    }
}

TEST_F(SettingsLocationTest, AnyOtherCopyIsPortable) {
    EXPECT_FALSE(runsInstalled(utf8Path(programFolder)));
    EXPECT_EQ(settingsFilePath(utf8Path(programFolder), userWithConfigHome()), utf8Path(programFolder / "set.ini"));
    EXPECT_EQ(firstDialogFolder(utf8Path(programFolder), userWithConfigHome()), utf8Path(programFolder));
    // A folder named like the installation's somewhere else is another folder.
    const fs::path lookalike = scratch / "usr" / "bin";
    fs::create_directories(lookalike);
    EXPECT_FALSE(runsInstalled(utf8Path(lookalike)));
}

#ifndef _WIN32
TEST_F(SettingsLocationTest, TheInstallationFolderReachedThroughALinkIsInstalledToo) {
    for (const std::string& folder : installationBinaryFolders()) {
        // Skips listed folders that this system lacks; the first one present is enough, and the
        // test returns after checking it.
        if (!fs::is_directory(folder)) continue;
        const fs::path link = scratch / "link-to-bin";
        fs::remove(link);
        fs::create_directory_symlink(folder, link);
        // The link's own path matches no installation folder by its text, so the link has to be
        // resolved before comparing.
        EXPECT_TRUE(runsInstalled(link.string())) << folder;
        return;
    }
    GTEST_SKIP() << "no installation folder exists on this system";
}
#endif

}  // namespace
}  // namespace kestravon
