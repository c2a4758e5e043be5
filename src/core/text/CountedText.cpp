#include "text/CountedText.h"

namespace kestravon {

std::string counted(std::uint64_t count, const CountedNoun& noun, Language language) {
    if (language == Language::Russian) return countedRussian(count, noun.russian);
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits + ' ' + std::string(count == 1 ? noun.englishOne : noun.englishOther);
}

}  // namespace kestravon
