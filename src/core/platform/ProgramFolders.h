#pragma once
// The folders into which the system installs programs.
#include <string>
#include <vector>

namespace kestravon {

// On Windows the Program Files folders of both widths as the shell's known folders name them (a 32-bit
// program on a 64-bit Windows is told only of the 32-bit one), in UTF-8; none on other systems, where
// the installation's folder is known when the program is built (settings/InstalledCopy.h).
std::vector<std::string> systemProgramFolders();

}  // namespace kestravon
