#pragma once
// Where the program keeps its settings file set.ini.
#include <string>

#include "platform/UserFolders.h"

namespace kestravon {

// The settings file's name, the same wherever it lies.
inline constexpr const char* kSettingsFileName = "set.ini";

// The full path of set.ini. A copy that runs installed (InstalledCopy.h) always keeps it in the user's
// configuration folder for the program ($XDG_CONFIG_HOME/kestravon, else $HOME/.config/kestravon; on
// Windows %APPDATA%\Kestravon), which this call makes, private to the user, when it is missing: never in
// the system's program folder, which the superuser could write and removing the program would leave
// behind. Without such a folder (no home folder at all) an installed copy keeps no list: the path is empty.
//
// A portable copy keeps set.ini in the executable's folder whenever a new file can be written there, so
// that a copy carried on removable media keeps its own recent list; where it cannot, in the user's
// configuration folder as above.
//
// Nothing fails here: when no folder can be made, the path is returned all the same, and writing the
// file then fails as it would in a read-only folder.
std::string settingsFilePath(const std::string& executableFolder,
                             const UserFolders& user = userFoldersFromEnvironment());

// Where the first open-file dialog of a run opens: for an installed copy the user's documents folder
// where the system names one (Windows), else the home folder (the executable's folder when the user has
// neither); the executable's folder for a portable one.
std::string firstDialogFolder(const std::string& executableFolder,
                              const UserFolders& user = userFoldersFromEnvironment());

}  // namespace kestravon
