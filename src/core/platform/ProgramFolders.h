#pragma once
// The folders into which the system installs programs.
#include <string>
#include <vector>

namespace kestravon {

// On Windows the Program Files folders of both widths as the shell names them, in UTF-8: its known folders,
// and for a 32-bit program on a 64-bit Windows, which they tell only of the 32-bit one, the shell's own
// registry value for the 64-bit one. None on other systems, where the installation's folder is known when
// the program is built (settings/InstalledCopy.h).
std::vector<std::string> systemProgramFolders();

}  // namespace kestravon
