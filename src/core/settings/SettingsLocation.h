#pragma once
// Where the program keeps its settings file set.ini.
#include <string>

#include "platform/UserFolders.h"

namespace kestravon {

// The settings file's name, the same wherever it lies.
inline constexpr const char* kSettingsFileName = "set.ini";

// The full path of set.ini. It lies in the executable's folder whenever a new file can be written there,
// so that a copy of the program carried on removable media keeps its own recent list. An installed copy
// in a system folder cannot write there; its set.ini lies in the user's configuration folder for the
// program instead ($XDG_CONFIG_HOME/kestravon, else $HOME/.config/kestravon; on Windows
// %APPDATA%\Kestravon), which this call makes, private to the user, when it is missing.
//
// Nothing fails here: when no folder can be made, the path is returned all the same, and writing the
// file then fails as it would in a read-only folder.
std::string settingsFilePath(const std::string& executableFolder,
                             const UserFolders& user = userFoldersFromEnvironment());

}  // namespace kestravon
