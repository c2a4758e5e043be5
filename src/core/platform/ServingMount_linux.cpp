/*
 * Ties a database to its mount through one string: the source is built from the resolved path, and
 * the lookup rebuilds it and compares it with the entries in this process's table of mounts. Both
 * sides must encode alike, so a changed encoding would miss mounts already running. Nothing is
 * kept between calls.
 */
#include "platform/ServingMount.h"

#include <limits.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace kestravon {
namespace {

constexpr const char* kSourceName = "kestravon";
constexpr const char* kFileSystemType = "fuse.kestravon";
constexpr std::size_t kLongestSource = 1024;

bool keptAsItIs(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '/' || byte == '.' || byte == '_' || byte == '-';
}

// The table of mounts writes a space, a tab, a line break and a backslash as \ and three octal digits.
std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t at = 0; at < field.size(); ++at) {
        // Needs three characters after the backslash: "\040" gives 32, a space, while a shorter
        // tail is copied as it stands.
        if (field[at] == '\\' && at + 3 < field.size()) {
            const std::string digits = field.substr(at + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                text += static_cast<char>(std::stoi(digits, nullptr, 8));
                at += 3;
                continue;
            }
        }
        text += field[at];
    }
    return text;
}

}  // namespace

std::string mountSourceFor(const std::string& database) {
    char resolved[PATH_MAX];
    if (::realpath(database.c_str(), resolved) == nullptr) return kSourceName;
    std::string source = std::string(kSourceName) + ":";
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char character : std::string(resolved)) {
        // Unsigned, since a negative char would index outside kDigits; a space, 0x20, becomes
        // "%20".
        const auto byte = static_cast<unsigned char>(character);
        if (keptAsItIs(byte)) {
            source += character;
        } else {
            source += {'%', kDigits[byte >> 4], kDigits[byte & 15]};
        }
    }
    return source.size() > kLongestSource ? kSourceName : source;
}

// A line of /proc/self/mountinfo: ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [FIELDS...] - TYPE SOURCE ...
std::optional<std::string> mountPointServing(const std::string& database) {
    const std::string wanted = mountSourceFor(database);
    // The bare name fits any database whose path could not be given, so matching it could report
    // another one's folder.
    if (wanted == kSourceName) return std::nullopt;
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field;
        fields >> id >> parent >> device >> root >> mountPoint;
        // The number of optional fields varies, so only the "-" shows where the type begins.
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        if (type == kFileSystemType && unescaped(source) == wanted) return unescaped(mountPoint);
    }
    return std::nullopt;
}

}  // namespace kestravon
