/*
 * Asks the shell for one folder's path and converts it to UTF-8, with failure turned into an empty
 * string.
 */
#include "platform/KnownFolder_win32.h"

#include "platform/WindowsPath.h"

namespace kestravon {

std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    // With KF_FLAG_DONT_VERIFY the path comes back even if the folder does not exist.
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::string folder = SUCCEEDED(result) && path != nullptr ? utf8FromWindows(path) : std::string();
    ::CoTaskMemFree(path);  // also owed when the call failed
    return folder;
}

}  // namespace kestravon
