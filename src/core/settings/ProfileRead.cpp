/*
 * Answers a profile read from a parsed document by filling the caller's buffer with code page 1251
 * bytes. readProfileString chooses between a list of names, a single value and the default text;
 * the placing functions then cut the result to size and end it with NULs.
 */
#include "settings/ProfileRead.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp1251.h"
#include "settings/IniNames.h"

namespace kestravon {
namespace {

// Size must be at least 1, as size - 1 would wrap at 0. "value" with size 4 leaves "val" and a NUL
// and returns 3.
std::uint32_t placeText(std::string_view text, char* buffer, std::uint32_t size) {
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
}

// The file's characters as code page 1251 gives them, best fit included.
std::uint32_t placeText(std::u16string_view text, char* buffer, std::uint32_t size) {
    // Each UTF-16 unit becomes one byte, so units can be counted as bytes.
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), size - 1));
    for (std::uint32_t i = 0; i < count; ++i) buffer[i] = static_cast<char>(cp1251::toByte(text[i]));
    buffer[count] = '\0';
    return count;
}

std::uint32_t placeList(const std::vector<std::u16string_view>& names, char* buffer, std::uint32_t size) {
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // Two bytes stay reserved for the closing NULs. With size 6, "ab" and "cd" give a, b, NUL, c,
    // then both NULs, and the result is 4.
    const std::uint32_t room = size - 2;
    std::uint32_t count = 0;
    for (const std::u16string_view name : names) {
        for (std::size_t i = 0; i < name.size() && count < room; ++i) {
            buffer[count++] = static_cast<char>(cp1251::toByte(name[i]));
        }
        // When the room runs out, the closing pair also ends the name that was cut or just fitted.
        if (count == room) break;
        buffer[count++] = '\0';
    }
    buffer[count] = '\0';
    buffer[count + 1] = '\0';
    return count;
}

}  // namespace

std::uint32_t readProfileString(const ini::IniDocument* document, const char* section, const char* key,
                                const char* defaultText, char* buffer, std::uint32_t size) {
    // Only the default is trimmed here; a value found in the document is placed as the document
    // gives it.
    const std::string_view fallback = ini::trimTrailingBlanks(defaultText ? defaultText : "");
    if (document == nullptr) return placeText(fallback, buffer, size);
    // Tested before the key, so a key given without a section is ignored.
    if (section == nullptr) return placeList(document->sectionNames(), buffer, size);
    const std::u16string sectionName = cp1251::toText(section);
    if (key == nullptr) {
        // A present but empty list of keys gives two NULs and 0, not the default.
        const auto keys = document->keyNames(sectionName);
        return keys ? placeList(*keys, buffer, size) : placeText(fallback, buffer, size);
    }
    const auto value = document->value(sectionName, cp1251::toText(key));
    return value ? placeText(*value, buffer, size) : placeText(fallback, buffer, size);
}

}  // namespace kestravon
