#include "platform/DirectorySearch.h"

#include <windows.h>

#include <string_view>

#include "platform/FileCallHook.h"
#include "platform/WindowsError.h"
#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

bool isOrdinaryFile(DWORD attributes) {
    constexpr DWORD kNotCounted =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    return (attributes & kNotCounted) == 0;
}

}  // namespace

std::vector<std::string> namesInFolder(const std::string& folder) {
    passFileCallHook(FileOperation::List, folder);
    std::wstring search = windowsPath(folder);
    // The star needs exactly one separator before it: "C:\data" and "C:\data\" both become
    // "C:\data\*".
    if (!search.empty() && search.back() != L'\\' && search.back() != L'/') search += L'\\';
    search += L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE found = ::FindFirstFileExW(search.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    std::vector<std::string> names;
    if (found == INVALID_HANDLE_VALUE) {
        // Only a folder without any entry at all finds nothing; a drive's root folder can be one.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return names;
        failWithLastWindowsError(FileOperation::List, folder);
    }
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(utf8FromWindows(name));
    } while (::FindNextFileW(found, &entry));
    // The code must be read before FindClose, which may set another one.
    const DWORD error = ::GetLastError();
    ::FindClose(found);
    // FindNextFileW returns false at the end and on errors alike. Any code but this one means the
    // list is cut short, so it is thrown away.
    if (error != ERROR_NO_MORE_FILES) throw FileError(FileOperation::List, folder, errnoFromWindowsError(error));
    return names;
}

bool MatchesNormalFile(std::u16string_view pattern, char16_t separator) {
    if (pattern.empty()) return false;
    std::wstring search(pattern.begin(), pattern.end());
    // The system's search finds nothing for a folder with a trailing separator; it stands for all entries.
    if (pattern.back() == separator) search += L'*';

    WIN32_FIND_DATAW entry{};
    const HANDLE found = ::FindFirstFileExW(search.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (found == INVALID_HANDLE_VALUE) return false;
    // With a trailing separator the search also yields "." and "..", which the folder attribute
    // rules out.
    bool ordinary = isOrdinaryFile(entry.dwFileAttributes);
    while (!ordinary && ::FindNextFileW(found, &entry)) ordinary = isOrdinaryFile(entry.dwFileAttributes);
    ::FindClose(found);
    return ordinary;
}

}  // namespace kestravon
