#include "settings/SettingsLocation.h"

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/ReplacementFile.h"
#include "settings/InstalledCopy.h"

namespace kestravon {
namespace {

constexpr unsigned kPrivateFolderPermissions = 0700;

#ifdef _WIN32
constexpr const char* kApplicationFolderName = "Kestravon";
constexpr char kSeparator = '\\';

bool endsInSeparator(const std::string& path) { return path.ends_with('\\') || path.ends_with('/'); }

// From a drive's root (C:\...) or a network share (\\server\share...); C:x and \x depend on the
// current drive and folder.
bool isAbsolute(const std::string& path) {
    const bool fromDriveRoot = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return fromDriveRoot || path.starts_with("\\\\");
}
#else
constexpr const char* kApplicationFolderName = "kestravon";
constexpr char kSeparator = '/';

bool endsInSeparator(const std::string& path) { return path.ends_with('/'); }
bool isAbsolute(const std::string& path) { return path.starts_with('/'); }
#endif

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return endsInSeparator(folder) ? folder + name : folder + kSeparator + name;
}

// set.ini is written by replacing it through a new file beside it, so the folder serves exactly when
// such a file can be made there. Permission bits alone would not tell: they do not stop the superuser,
// and a read-only mount or an access list stops everybody. The trial file goes again at once.
bool canReplaceFileAt(const std::string& path) {
    try {
        ReplacementFile trial(path);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// The base of per-user configuration; a relative $XDG_CONFIG_HOME is not meant to be used. A home
// folder that does not exist (that of a system account) is not made. Windows has no configuration
// folder inside the home folder: without the application data folder there is no other place.
std::string configurationBase(const UserFolders& user) {
    if (isAbsolute(user.configHome)) return user.configHome;
#ifdef _WIN32
    return {};
#else
    if (user.home.empty() || pathKind(user.home) != PathKind::Folder) return {};
    return joinPath(user.home, ".config");
#endif
}

// set.ini in the user's configuration folder for the program, made when missing; empty when the user has
// no such folder.
std::string userSettingsPath(const UserFolders& user) {
    const std::string base = configurationBase(user);
    if (base.empty()) return {};
    const std::string folder = joinPath(base, kApplicationFolderName);
    try {
        createFolders(folder, kPrivateFolderPermissions);
    } catch (const FileError&) {
        // Left to the write, which fails as in any folder that cannot be written.
    }
    return joinPath(folder, kSettingsFileName);
}

}  // namespace

std::string settingsFilePath(const std::string& executableFolder, const UserFolders& user) {
    if (runsInstalled(executableFolder)) return userSettingsPath(user);
    const std::string portablePath = joinPath(executableFolder, kSettingsFileName);
    if (canReplaceFileAt(portablePath)) return portablePath;
    const std::string userPath = userSettingsPath(user);
    return userPath.empty() ? portablePath : userPath;
}

std::string firstDialogFolder(const std::string& executableFolder, const UserFolders& user) {
    if (!runsInstalled(executableFolder)) return executableFolder;
    if (!user.documents.empty()) return user.documents;
    return user.home.empty() ? executableFolder : user.home;
}

}  // namespace kestravon
