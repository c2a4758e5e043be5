#pragma once
// Whether the program runs as installed or as a portable copy. An installation puts the program into its
// prefix's bin folder, known when the program is built: the prefix that the build is configured for
// (/usr/local by default, so /usr/local/bin) and that of the Debian package (/usr/bin). On Windows the
// installer puts it into a folder of its own under the system's Program Files folder (of the program's
// width). A copy that runs from there is installed; one that runs from anywhere else (the build tree, an
// unpacked folder, a memory stick) is portable.
#include <string>
#include <vector>

namespace kestravon {

std::vector<std::string> installationBinaryFolders();

// The folder counts when it is one of those bin folders by name or is the same folder reached otherwise
// (a link such as /bin to /usr/bin), and on Windows when it is, or lies under, a Program Files folder of
// either width (platform/ProgramFolders.h), by name or as the same folder reached otherwise.
bool runsInstalled(const std::string& executableFolder);

}  // namespace kestravon
