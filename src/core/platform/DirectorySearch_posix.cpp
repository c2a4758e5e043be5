/*
 * Reads folders through opendir and readdir, either to list every name or to find one visible
 * ordinary file for a pattern. The listing passes the hook and throws on failure, while the
 * pattern search skips the hook and answers false for a folder it cannot open. Names are UTF-8 on
 * the system's side and UTF-16 for matching, so the search converts in both directions.
 */
#include "platform/DirectorySearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/FileCallHook.h"
#include "platform/FileError.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

bool isHidden(std::u16string_view name) { return !name.empty() && name.front() == u'.'; }

// stat follows symbolic links, so a link to an ordinary file counts and a dangling one does not.
bool isOrdinaryFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::vector<std::string> namesInFolder(const std::string& folder) {
    passFileCallHook(FileOperation::List, folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory) throw FileError(FileOperation::List, folder, errno);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end,
        // so errno must be 0 before each call.
        errno = 0;
        const dirent* entry = ::readdir(directory.get());
        if (entry == nullptr) break;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    if (errno != 0) throw FileError(FileOperation::List, folder, errno);
    return names;
}

bool MatchesNormalFile(std::u16string_view pattern, char16_t separator) {
    if (pattern.empty()) return false;
    const std::size_t split = pattern.find_last_of(separator);
    // The folder part keeps its separator: "a/b*" splits into "a/" and "b*", and "/b*" still
    // searches the root.
    const std::u16string_view folderPart = split == std::u16string_view::npos ? u"" : pattern.substr(0, split + 1);
    const std::u16string_view namePattern = split == std::u16string_view::npos ? pattern : pattern.substr(split + 1);
    std::string folder = toUtf8(folderPart);
    if (separator != u'/') {
        for (char& c : folder) c = c == static_cast<char>(separator) ? '/' : c;
    }

    // Without wildcards one stat answers, and the folder need not be readable. An empty name
    // pattern goes on to the loop, where it accepts every visible entry.
    if (!namePattern.empty() && namePattern.find_first_of(u"*?") == std::u16string_view::npos) {
        return !isHidden(namePattern) && isOrdinaryFile(joined(folder, toUtf8(namePattern)));
    }

    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!directory) return false;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::u16string name = fromUtf8(entry->d_name);
        if (isHidden(name)) continue;
        if (!namePattern.empty() && !matchesWildcards(name, namePattern)) continue;
        if (isOrdinaryFile(joined(folder, entry->d_name))) return true;
    }
    return false;
}

}  // namespace kestravon
