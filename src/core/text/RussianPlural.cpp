#include "text/RussianPlural.h"

namespace kestravon {
namespace {

std::string groupedDigits(std::uint64_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ' ');
    return digits;
}

}  // namespace

std::string_view russianForm(std::uint64_t count, const RussianNoun& noun) {
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return noun.many;
    if (last == 1) return noun.one;
    if (last >= 2 && last <= 4) return noun.few;
    return noun.many;
}

std::string countedRussian(std::uint64_t count, const RussianNoun& noun) {
    return groupedDigits(count) + ' ' + std::string(russianForm(count, noun));
}

}  // namespace kestravon
