#include "settings/IniStructure.h"

#include <string_view>

#include "settings/IniNames.h"

namespace kestravon::ini {
namespace {

bool holdsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool wouldChangeStructure(const char* section, const char* key, const char* text) {
    if (section != nullptr &&
        (holdsLineBreak(section) || std::string_view(section).find(']') != std::string_view::npos)) {
        return true;
    }
    if (key == nullptr) return false;
    const std::string_view keyName = trimBlanks(key);
    if (holdsLineBreak(key) || keyName.find('=') != std::string_view::npos) return true;
    if (keyName.starts_with(';') || keyName.starts_with('[')) return true;
    return text != nullptr && holdsLineBreak(text);
}

}  // namespace kestravon::ini
