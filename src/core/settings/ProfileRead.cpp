#include "settings/ProfileRead.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniNames.h"

namespace kestravon {
namespace {

std::uint32_t placeText(std::string_view text, char* buffer, std::uint32_t size) {
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
}

std::uint32_t placeList(const std::vector<std::string>& names, char* buffer, std::uint32_t size) {
    std::string list;
    for (const std::string& name : names) list.append(name).push_back('\0');
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(list.size(), size - 2));
    std::memcpy(buffer, list.data(), count);
    buffer[count] = '\0';
    buffer[count + 1] = '\0';
    return count;
}

}  // namespace

std::uint32_t readProfileString(const ini::IniDocument* document, const char* section, const char* key,
                                const char* defaultText, char* buffer, std::uint32_t size) {
    const std::string_view fallback = ini::trimTrailingBlanks(defaultText ? defaultText : "");
    if (document == nullptr) return placeText(fallback, buffer, size);
    if (section == nullptr) return placeList(document->sectionNames(), buffer, size);
    if (key == nullptr) {
        const auto keys = document->keyNames(section);
        return keys ? placeList(*keys, buffer, size) : placeText(fallback, buffer, size);
    }
    const auto value = document->value(section, key);
    return placeText(value ? std::string_view(*value) : fallback, buffer, size);
}

}  // namespace kestravon
