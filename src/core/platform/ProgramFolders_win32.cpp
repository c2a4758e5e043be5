#include "platform/ProgramFolders.h"

#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>

#include <algorithm>

#include "platform/KnownFolder_win32.h"
#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

// The shell answers a 32-bit program on a 64-bit Windows no FOLDERID_ProgramFilesX64; it keeps that folder in
// its own key of the registry's 64-bit view, which any program may read.
std::string programFilesOf64BitPrograms() {
    BOOL onWow64 = FALSE;
    if (!::IsWow64Process(::GetCurrentProcess(), &onWow64) || !onWow64) return {};
    wchar_t folder[MAX_PATH] = {};
    DWORD size = sizeof(folder);
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramW6432Dir",
                       RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, folder, &size) != ERROR_SUCCESS) {
        return {};
    }
    return utf8FromWindows(folder);
}

}  // namespace

std::vector<std::string> systemProgramFolders() {
    std::vector<std::string> folders;
    const auto add = [&](std::string folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    };
    for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86, FOLDERID_ProgramFilesX64}) {
        add(knownFolder(id));
    }
    add(programFilesOf64BitPrograms());
    return folders;
}

}  // namespace kestravon
