#include "protect/AccessFile.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/File.h"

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

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

std::string upperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

// The lock file's extension for a database's extension (compared without regard to case, as Access does).
std::optional<std::string> lockExtensionFor(const std::string& extension) {
    const std::string lower = lowerAscii(extension);
    if (lower == ".mdb") return ".ldb";
    if (lower == ".accdb") return ".laccdb";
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
    const auto slash = databasePath.find_last_of('/');
    const auto dot = databasePath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    const auto lockExtension = lockExtensionFor(databasePath.substr(dot));
    if (!lockExtension) return std::nullopt;

    // Files written on Windows may carry the extension in capitals; either spelling counts.
    const std::string stem = databasePath.substr(0, dot);
    for (const std::string& candidate : {stem + *lockExtension, stem + upperAscii(*lockExtension)}) {
        if (pathKind(candidate) != PathKind::Missing) return candidate;
    }
    return std::nullopt;
}

}  // namespace kestravon
