#include "settings/ProfileFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/ReplacementFile.h"
#include "platform/Utf8.h"
#include "platform/cp1251.h"
#include "settings/IniDocument.h"
#include "settings/IniNames.h"
#include "settings/IniStructure.h"

namespace kestravon {
namespace {

using ini::IniDocument;

std::string fileSystemPath(const char* fileName) { return toUtf8(cp1251::toText(fileName)); }

std::string readWhole(File& file) {
    std::string content;
    std::array<std::uint8_t, 65536> chunk{};
    while (const std::size_t count = file.readAt(content.size(), chunk)) {
        content.append(reinterpret_cast<const char*>(chunk.data()), count);
    }
    return content;
}

// Nothing when the file is missing or cannot be read: a read then finds no section and no key.
std::optional<IniDocument> readDocument(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') return std::nullopt;
    try {
        File file = File::open(fileSystemPath(fileName), File::Access::Read);
        return IniDocument::parse(readWhole(file));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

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

struct LoadedForWriting {
    IniDocument document;
    std::string original;
};

// Opening for writing is what tells a file that may not be written from one that may.
std::optional<LoadedForWriting> loadForWriting(const std::string& path) {
    if (pathKind(path) == PathKind::Missing) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (pathKind(folder.empty() ? "." : folder.string()) != PathKind::Folder) return std::nullopt;
        return LoadedForWriting{};
    }
    File file = File::open(path, File::Access::ReadWrite);
    std::string content = readWhole(file);
    file.close();
    return LoadedForWriting{IniDocument::parse(content), std::move(content)};
}

void replaceContent(const std::string& path, const std::string& content) {
    ReplacementFile replacement(path);
    replacement.file().writeAt(0, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
    replacement.commit();
}

}  // namespace

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                       std::uint32_t size, const char* fileName) {
    if (buffer == nullptr || size == 0) return 0;
    const std::string_view fallback = ini::trimTrailingBlanks(defaultText ? defaultText : "");
    const std::optional<IniDocument> document = readDocument(fileName);
    if (!document) return placeText(fallback, buffer, size);
    if (section == nullptr) return placeList(document->sectionNames(), buffer, size);
    if (key == nullptr) {
        const auto keys = document->keyNames(section);
        return keys ? placeList(*keys, buffer, size) : placeText(fallback, buffer, size);
    }
    const auto value = document->value(section, key);
    return placeText(value ? std::string_view(*value) : fallback, buffer, size);
}

std::int32_t WritePrivateProfileStringA(const char* section, const char* key, const char* text, const char* fileName) {
    if (section == nullptr || fileName == nullptr || *fileName == '\0') return 0;
    if (ini::wouldChangeStructure(section, key, text)) return 0;
    const std::string path = fileSystemPath(fileName);
    try {
        std::optional<LoadedForWriting> loaded = loadForWriting(path);
        if (!loaded) return 0;
        IniDocument& document = loaded->document;
        if (key == nullptr) {
            document.removeSection(section);
        } else if (text == nullptr) {
            document.removeKey(section, key);
        } else {
            document.setValue(section, key, text);
        }
        const std::string content = document.bytes();
        if (content != loaded->original) replaceContent(path, content);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

}  // namespace kestravon
