#include "protect/AccessFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/DirectorySearch.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "protect/NameCase.h"

namespace kestravon {
namespace {

constexpr std::array<std::uint8_t, 4> kVersionMark = {0x00, 0x01, 0x00, 0x00};
constexpr std::string_view kJetName = "Standard Jet DB";
constexpr std::string_view kAceName = "Standard ACE DB";
constexpr std::size_t kVersionOffset = 0x14;
constexpr std::uint8_t kJet3Version = 0;

bool hasNameAt(std::span<const std::uint8_t> head, std::size_t offset, std::string_view name) {
    if (head.size() < offset + name.size()) return false;
    return std::equal(name.begin(), name.end(), head.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

// The lock file's extension for a database's extension.
std::optional<std::string_view> lockExtensionFor(std::string_view extension) {
    const std::string folded = caseFolded(extension);
    if (folded == ".mdb" || folded == ".mde") return ".ldb";
    if (folded == ".accdb" || folded == ".accde") return ".laccdb";
    return std::nullopt;
}

}  // namespace

bool looksLikePlainAccessFile(std::span<const std::uint8_t> head) { return plainAccessFormat(head).has_value(); }

std::optional<AccessFormat> plainAccessFormat(std::span<const std::uint8_t> head) {
    if (head.size() < kVersionMark.size() || !std::equal(kVersionMark.begin(), kVersionMark.end(), head.begin())) {
        return std::nullopt;
    }
    if (hasNameAt(head, kVersionMark.size(), kAceName)) return AccessFormat::Ace;
    if (!hasNameAt(head, kVersionMark.size(), kJetName)) return std::nullopt;
    // Jet 4 was the last Jet version, so any version byte but Jet 3's counts as Jet 4. A head that ends
    // before the byte reads as Jet 3, as the head padded with zero bytes does.
    const bool jet3 = head.size() <= kVersionOffset || head[kVersionOffset] == kJet3Version;
    return jet3 ? AccessFormat::Jet3 : AccessFormat::Jet4;
}

std::optional<std::string> existingAccessLockFile(const std::string& databasePath) {
    const std::size_t nameStart = fileNameOffset(databasePath);
    const std::string_view name = std::string_view(databasePath).substr(nameStart);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto lockExtension = lockExtensionFor(name.substr(dot));
    if (!lockExtension) return std::nullopt;

    const std::string folder = databasePath.substr(0, nameStart);
    const std::string stem(name.substr(0, dot));
    const std::string extension(*lockExtension);
    std::vector<std::string> names;
    try {
        names = namesInFolder(folder.empty() ? "." : folder);
    } catch (const FileError& failure) {
        if (failure.errorCode() != EACCES) throw;
        // A folder that may be entered but not read: the lock file can still be looked for under the
        // spellings it most likely has, the database's own and the extension in capitals.
        for (const std::string& candidate : {stem + extension, stem + upperAscii(extension)}) {
            if (entryExists(folder + candidate)) return folder + candidate;
        }
        return std::nullopt;
    }
    const std::string lockName = caseFolded(stem + extension);
    for (const std::string& entry : names) {
        if (caseFolded(entry) == lockName) return folder + entry;
    }
    return std::nullopt;
}

bool accessLockFileHeld(const std::string& databasePath) {
    const auto lockFile = existingAccessLockFile(databasePath);
    if (!lockFile) return false;
    try {
        File file = File::open(*lockFile, File::Access::ReadWrite, File::Links::Refuse);
        return !file.tryLockExclusive();  // given back as the file closes
    } catch (const FileError& failure) {
        if (failure.errorCode() == ENOENT) return false;  // it went meanwhile
        // Kept from being opened (on Windows by the sharing of an Access that has it open), or from being
        // written by this user, which leaves it untold.
        if (failure.errorCode() == EBUSY || failure.errorCode() == EACCES) return true;
        throw;
    }
}

}  // namespace kestravon
