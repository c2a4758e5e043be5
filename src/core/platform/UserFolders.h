#pragma once
// The folders that the desktop names for the user who runs the program.
#include <string>

namespace kestravon {

struct UserFolders {
    std::string configHome;  // the base of per-user configuration ($XDG_CONFIG_HOME); empty when not given
    std::string home;        // the user's home folder; empty when unknown
};

// Read from the environment; a missing HOME is looked up in the user database.
UserFolders userFoldersFromEnvironment();

}  // namespace kestravon
