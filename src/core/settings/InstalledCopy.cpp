/*
 * Compares the folder a program runs from with the bin folders fixed at build time.
 */
#include "settings/InstalledCopy.h"

#include <algorithm>

#include "platform/File.h"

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

bool runsInstalled(const std::string& executableFolder) {
    const std::vector<std::string> folders = installationBinaryFolders();
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        // An exact match of the text needs no call to sameFile.
        return folder == executableFolder || sameFile(folder, executableFolder);
    });
}

}  // namespace kestravon
