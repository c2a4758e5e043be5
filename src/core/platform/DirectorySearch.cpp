/*
 * Matches a name against a wildcard pattern without recursion: when a character fails, it goes
 * back to the latest star only.
 */
#include "platform/DirectorySearch.h"

namespace kestravon {

bool matchesWildcards(std::u16string_view name, std::u16string_view pattern) {
    // Greedy matching with one remembered star: linear enough for file names.
    std::size_t n = 0, p = 0, starAt = std::u16string_view::npos, nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            nameAtStar = n;
        } else if (starAt != std::u16string_view::npos) {
            // The star takes one more character: "aab" against "*ab" fails at the second "a", then
            // matches with "a" given to the star.
            p = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace kestravon
