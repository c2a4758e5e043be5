#pragma once
// Directory search for a path pattern, as the database dialog and the recent list use it.
#include <string>
#include <string_view>
#include <vector>

namespace kestravon {

// The platform's folder separator: '/' here, '\' on Windows.
#ifdef _WIN32
inline constexpr char16_t kFolderSeparator = u'\\';
#else
inline constexpr char16_t kFolderSeparator = u'/';
#endif

// Whether a search finds at least one ordinary file for the pattern: a path whose last part may hold
// the wildcards '*' and '?'; a pattern that ends in the separator stands for every entry of that
// folder. Folders and hidden files do not count, nor on Windows system files; read-only and archived
// files do. Hidden means a name starting with '.' on POSIX systems and the hidden attribute on
// Windows, where the system's own search matches the names.
bool MatchesNormalFile(std::u16string_view pattern, char16_t separator = kFolderSeparator);

// The names of everything in a folder (UTF-8), "." and ".." left out, in no particular order. Passes
// the hook as a List; throws FileError when the folder cannot be read.
std::vector<std::string> namesInFolder(const std::string& folder);

// Whether a name matches a pattern of '*' (any run of characters) and '?' (any one character).
bool matchesWildcards(std::u16string_view name, std::u16string_view pattern);

}  // namespace kestravon
