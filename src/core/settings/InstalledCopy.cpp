#include "settings/InstalledCopy.h"

#include <algorithm>

#include "platform/File.h"
#include "platform/ProgramFolders.h"

#if !defined(KESTRAVON_INSTALL_BINDIR) || !defined(KESTRAVON_PACKAGE_BINDIR)
#error "the build names the installation's bin folders"
#endif

namespace kestravon {

std::vector<std::string> installationBinaryFolders() {
    std::vector<std::string> folders{KESTRAVON_INSTALL_BINDIR};
    const std::string package = KESTRAVON_PACKAGE_BINDIR;
    // An empty or repeated package folder is left out, so the list holds one or two entries.
    if (!package.empty() && package != folders.front()) folders.push_back(package);
    return folders;
}

namespace {

bool isAnyOf(const std::string& folder, const std::vector<std::string>& folders) {
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& other) { return other == folder || sameFile(other, folder); });
}

// The folder itself and each folder above it, up to the root ("C:\" or "/"), whose folder is itself.
std::vector<std::string> folderAndThoseAbove(std::string folder) {
    std::vector<std::string> folders;
    while (!folder.empty() && folder != "." && (folders.empty() || folder != folders.back())) {
        folders.push_back(folder);
        folder = folderOf(folder);
    }
    return folders;
}

}  // namespace

bool runsInstalled(const std::string& executableFolder) {
    if (isAnyOf(executableFolder, installationBinaryFolders())) return true;
    const std::vector<std::string> programFolders = systemProgramFolders();
    if (programFolders.empty()) return false;
    const std::vector<std::string> folders = folderAndThoseAbove(executableFolder);
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& folder) { return isAnyOf(folder, programFolders); });
}

}  // namespace kestravon
