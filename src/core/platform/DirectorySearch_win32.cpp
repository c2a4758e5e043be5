#include "platform/DirectorySearch.h"

#include <windows.h>

namespace kestravon {
namespace {

bool isOrdinaryFile(DWORD attributes) {
    constexpr DWORD kNotCounted = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    return (attributes & kNotCounted) == 0;
}

}  // namespace

bool MatchesNormalFile(std::u16string_view pattern, char16_t separator) {
    if (pattern.empty()) return false;
    std::wstring search(pattern.begin(), pattern.end());
    // The system's search finds nothing for a folder with a trailing separator; it stands for all entries.
    if (pattern.back() == separator) search += L'*';

    WIN32_FIND_DATAW entry{};
    const HANDLE found = ::FindFirstFileExW(search.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (found == INVALID_HANDLE_VALUE) return false;
    bool ordinary = isOrdinaryFile(entry.dwFileAttributes);
    while (!ordinary && ::FindNextFileW(found, &entry)) ordinary = isOrdinaryFile(entry.dwFileAttributes);
    ::FindClose(found);
    return ordinary;
}

}  // namespace kestravon
