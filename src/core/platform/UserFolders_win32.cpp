#include "platform/UserFolders.h"

#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>

#include "platform/KnownFolder_win32.h"

namespace kestravon {

// The roaming application data folder (%APPDATA%) from the shell rather than from the environment,
// which any parent process may have changed; settings there follow the user from machine to machine
// in a domain, as the few bytes of a recent list should.
UserFolders userFoldersFromEnvironment() {
    return {.configHome = knownFolder(FOLDERID_RoamingAppData),
            .home = knownFolder(FOLDERID_Profile),
            .documents = knownFolder(FOLDERID_Documents)};
}

}  // namespace kestravon
