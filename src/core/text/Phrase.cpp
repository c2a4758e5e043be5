#include "text/Phrase.h"

namespace kestravon {

std::string Phrase::in(Language language, std::initializer_list<std::string_view> values) const {
    const std::string_view pattern = language == Language::Russian ? russian_ : english_;
    std::string text;
    std::size_t from = 0;
    for (const std::string_view value : values) {
        const std::size_t slot = pattern.find("{}", from);
        if (slot == std::string_view::npos) break;
        text.append(pattern.substr(from, slot - from)).append(value);
        from = slot + 2;
    }
    return text.append(pattern.substr(from));
}

}  // namespace kestravon
