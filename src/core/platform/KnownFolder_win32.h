#pragma once
// A folder as the shell's known folders name it (SHGetKnownFolderPath), redirected or not, rather than as
// an environment variable that any parent process may have changed.
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <string>

namespace kestravon {

// UTF-8; empty when the system has no such folder (an account without a loaded profile, or a folder that a
// program of this width cannot ask for).
std::string knownFolder(REFKNOWNFOLDERID id);

}  // namespace kestravon
