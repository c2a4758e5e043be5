#include "mount/KeyFilesBeside.h"

#include <algorithm>
#include <string_view>

#include "platform/DirectorySearch.h"
#include "platform/File.h"
#include "platform/FileError.h"

namespace kestravon {
namespace {

// A key of 1,024 digits with a mark and line breaks fits easily; larger files are no key files.
constexpr std::size_t kLargestKeyFile = 8 * 1024;
constexpr std::size_t kFewestKeyDigits = 64;

bool isHexadecimalDigit(char character) {
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'F') ||
           (character >= 'a' && character <= 'f');
}

bool holdsAKeyText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t digits = 0;
    for (const char character : text) {
        if (isHexadecimalDigit(character)) {
            ++digits;
        } else if (character != '\r' && character != '\n') {
            return false;
        }
    }
    return digits >= kFewestKeyDigits;
}

bool isTheSameFile(const std::string& path, const std::string& other) {
    try {
        return sameFile(path, other);
    } catch (const FileError&) {
        return false;
    }
}

std::string pathIn(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

bool holdsAKey(const std::string& path) {
    try {
        File file = File::open(path, File::Access::Read);
        const std::uint64_t length = file.size();
        if (length == 0 || length > kLargestKeyFile) return false;
        std::string text(static_cast<std::size_t>(length), '\0');
        const std::size_t read = file.readAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
        const bool key = holdsAKeyText(std::string_view(text).substr(0, read));
        std::fill(text.begin(), text.end(), '\0');  // what was read may be a key
        return key;
    } catch (const FileError&) {
        return false;  // a folder, a device, a file that cannot be read: nothing the mount would show as a key
    }
}

}  // namespace

std::vector<std::string> keyFilesBeside(const std::string& folder, const std::optional<std::string>& keyFile) {
    std::vector<std::string> keyFiles;
    for (const std::string& name : namesInFolder(folder)) {
        const std::string path = pathIn(folder, name);
        if ((keyFile && isTheSameFile(path, *keyFile)) || holdsAKey(path)) keyFiles.push_back(name);
    }
    std::sort(keyFiles.begin(), keyFiles.end());
    return keyFiles;
}

}  // namespace kestravon
