#include "platform/UserFolders.h"

#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

// A known folder as the user's profile has it, redirected or not; empty when the system has none (an
// account without a loaded profile).
std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::string folder = SUCCEEDED(result) && path != nullptr ? utf8FromWindows(path) : std::string();
    ::CoTaskMemFree(path);  // also owed when the call failed
    return folder;
}

}  // namespace

// The roaming application data folder (%APPDATA%) from the shell rather than from the environment,
// which any parent process may have changed; settings there follow the user from machine to machine
// in a domain, as the few bytes of a recent list should.
UserFolders userFoldersFromEnvironment() {
    return {.configHome = knownFolder(FOLDERID_RoamingAppData), .home = knownFolder(FOLDERID_Profile)};
}

}  // namespace kestravon
