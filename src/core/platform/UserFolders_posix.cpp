/*
 * Finds the user's folders from environment variables, treating an unset variable and an empty one
 * alike. Only the home folder has a second source, the user database.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kestravon {
namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFromUserDatabase() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure to suggest.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is no error: the call returns 0 and leaves found null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
    return found->pw_dir ? std::string(found->pw_dir) : std::string();
}

}  // namespace

UserFolders userFoldersFromEnvironment() {
    UserFolders folders{.configHome = environmentValue("XDG_CONFIG_HOME"), .home = environmentValue("HOME")};
    if (folders.home.empty()) folders.home = homeFromUserDatabase();
    return folders;
}

}  // namespace kestravon
