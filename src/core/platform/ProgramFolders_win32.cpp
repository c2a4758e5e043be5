#include "platform/ProgramFolders.h"

#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>

#include <algorithm>

#include "platform/KnownFolder_win32.h"

namespace kestravon {

std::vector<std::string> systemProgramFolders() {
    std::vector<std::string> folders;
    for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86, FOLDERID_ProgramFilesX64}) {
        std::string folder = knownFolder(id);
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

}  // namespace kestravon
