#include "settings/ProfileFile.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/ReplacementFile.h"
#include "platform/cp1251.h"
#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"
#include "settings/IniStructure.h"
#include "settings/ProfileRead.h"

namespace kestravon {
namespace {

using ini::IniDocument;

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
        File file = File::open(fileName, File::Access::Read);
        return IniDocument::parse(readWhole(file));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

struct LoadedForWriting {
    IniDocument document;
    std::string original;
};

// Opening for writing is what tells a file that may not be written from one that may.
std::optional<LoadedForWriting> loadForWriting(const std::string& path) {
    if (pathKind(path) == PathKind::Missing) {
        if (pathKind(folderOf(path)) != PathKind::Folder) return std::nullopt;
        return LoadedForWriting{};
    }
    File file = File::open(path, File::Access::ReadWrite);
    std::string content = readWhole(file);
    file.close();
    return LoadedForWriting{IniDocument::parse(content), std::move(content)};
}

// The rename is what writes the value: from then on every read finds it, so a failure after it only
// costs durability, and reporting the write as failed would tell the caller something untrue.
void replaceContent(const std::string& path, const std::string& content) {
    ReplacementFile replacement(path);
    replacement.file().writeAt(0, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
    try {
        replacement.commit();
    } catch (const FileError&) {
        if (!replacement.replaced()) throw;
    }
}

}  // namespace

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                       std::uint32_t size, const char* fileName) {
    if (buffer == nullptr || size == 0) return 0;
    const std::optional<IniDocument> document = readDocument(fileName);
    return readProfileString(document ? &*document : nullptr, section, key, defaultText, buffer, size);
}

std::int32_t WritePrivateProfileStringA(const char* section, const char* key, const char* text, const char* fileName) {
    if (section == nullptr || fileName == nullptr || *fileName == '\0') return 0;
    if (ini::wouldChangeStructure(section, key, text)) return 0;
    const std::string path = fileName;
    try {
        std::optional<LoadedForWriting> loaded = loadForWriting(path);
        if (!loaded) return 0;
        IniDocument& document = loaded->document;
        const std::u16string sectionName = cp1251::toText(section);
        if (key == nullptr) {
            document.removeSection(sectionName);
        } else if (text == nullptr) {
            document.removeKey(sectionName, cp1251::toText(key));
        } else {
            document.setValue(sectionName, cp1251::toText(key), cp1251::toText(text));
        }
        const std::string content = document.bytes();
        // A file of code page 1251 whose first line came to start with the bytes of a byte-order mark
        // (a key "п»ї" or "яю" going first) would read as UTF-8 or UTF-16 text from then on.
        if (ini::encodingOf(content).encoding != document.encoding()) return 0;
        if (content != loaded->original) replaceContent(path, content);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

}  // namespace kestravon
