#pragma once
// The folders that the desktop names for the user who runs the program.
#include <string>

namespace kestravon {

struct UserFolders {
    // The base of per-user configuration: $XDG_CONFIG_HOME, or on Windows the roaming application data
    // folder (%APPDATA%); empty when not given.
    std::string configHome;
    std::string home;  // the user's home folder ($HOME, %USERPROFILE%); empty when unknown
    // Where the user keeps documents and a program opens files first: Windows' Documents folder. Empty
    // on other systems, where the home folder serves.
    std::string documents;
};

// Read from the environment; a missing HOME is looked up in the user database. On Windows all come
// from the shell's known folders.
UserFolders userFoldersFromEnvironment();

}  // namespace kestravon
