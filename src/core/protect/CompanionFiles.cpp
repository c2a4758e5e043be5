#include "protect/CompanionFiles.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "cipher/Sha256.h"
#include "platform/ReplacementFile.h"
#include "protect/NameCase.h"

namespace kestravon {
namespace {

constexpr std::string_view kJournalSuffix = ".kestravon-journal";
constexpr std::string_view kRunMarkerSuffix = ".kestravon-run";
constexpr std::string_view kUnfinishedSuffix = "-unfinished";

// Bytes on POSIX file systems, UTF-16 units on Windows; a name in UTF-8 has at least as many bytes as
// it has units, so counting bytes suits both.
constexpr std::size_t kLongestFileName = 255;
constexpr std::size_t kNameDigestDigits = 16;
constexpr std::size_t kLongestSuffix =
    std::max(kJournalSuffix.size(), kRunMarkerSuffix.size()) + kUnfinishedSuffix.size();

std::string_view suffixOf(CompanionRecord record) {
    switch (record) {
        case CompanionRecord::Journal: return kJournalSuffix;
        case CompanionRecord::RunMarker: return kRunMarkerSuffix;
    }
    return kJournalSuffix;
}

bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string hexDigits(const Sha256Digest& digest, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count / 2; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    return text;
}

}  // namespace

std::string companionStemFor(const std::string& databasePath) {
    const std::size_t nameStart = fileNameOffset(databasePath);
    const std::string_view name = std::string_view(databasePath).substr(nameStart);
    if (name.size() + kLongestSuffix <= kLongestFileName) return databasePath;

    std::size_t kept = kLongestFileName - kLongestSuffix - 1 - kNameDigestDigits;
    while (kept > 0 && isUtf8Continuation(name[kept])) --kept;
    const auto nameBytes = std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    return databasePath.substr(0, nameStart) + std::string(name.substr(0, kept)) + "~" +
           hexDigits(sha256(nameBytes), kNameDigestDigits);
}

std::string companionPathFor(CompanionRecord record, const std::string& databasePath) {
    return companionStemFor(databasePath) + std::string(suffixOf(record));
}

bool isCompanionName(std::string_view name, const std::string& databasePath) {
    const std::string folded = caseFolded(name);
    const auto named = [&](const std::string& path) { return caseFolded(path.substr(fileNameOffset(path))) == folded; };
    for (const CompanionRecord record : {CompanionRecord::Journal, CompanionRecord::RunMarker}) {
        if (named(companionPathFor(record, databasePath)) || named(unfinishedCompanionPathFor(record, databasePath))) {
            return true;
        }
    }
    return ReplacementFile::isTemporaryOf(folded, caseFolded(databasePath.substr(fileNameOffset(databasePath))));
}

std::string unfinishedCompanionPathFor(CompanionRecord record, const std::string& databasePath) {
    return companionPathFor(record, databasePath) + std::string(kUnfinishedSuffix);
}

std::string journalPathFor(const std::string& databasePath) {
    return companionPathFor(CompanionRecord::Journal, databasePath);
}

std::string unfinishedJournalPathFor(const std::string& databasePath) {
    return unfinishedCompanionPathFor(CompanionRecord::Journal, databasePath);
}

std::string runMarkerPathFor(const std::string& databasePath) {
    return companionPathFor(CompanionRecord::RunMarker, databasePath);
}

std::string unfinishedRunMarkerPathFor(const std::string& databasePath) {
    return unfinishedCompanionPathFor(CompanionRecord::RunMarker, databasePath);
}

void refuseCompanion(CompanionRecord record, const std::string& path, RecordRefusal refusal) {
    switch (record) {
        case CompanionRecord::Journal: throw UnusableJournalError(path, refusal);
        case CompanionRecord::RunMarker: throw UnusableRunMarkerError(path, refusal);
    }
    throw UnusableJournalError(path, refusal);
}

void refuseOrRethrow(CompanionRecord record, const FileError& failure, const std::string& path) {
    switch (failure.errorCode()) {
        case ELOOP: refuseCompanion(record, path, RecordRefusal::SymbolicLink);
        case EISDIR:
        case EINVAL: refuseCompanion(record, path, RecordRefusal::NotOrdinaryFile);
        default: throw failure;
    }
}

std::optional<std::vector<std::uint8_t>> readCompanion(CompanionRecord record, File& database, std::size_t largestSize,
                                                       const std::function<bool()>& anotherOwnerTrusted) {
    const std::string path = companionPathFor(record, database.path());
    std::optional<File> file;
    try {
        file = File::openIfPresent(path, File::Access::Read, File::Links::Refuse);
    } catch (const FileError& failure) {
        refuseOrRethrow(record, failure, path);
    }
    if (!file) return std::nullopt;
    const FileOwner owner = file->owner();
    if (owner != database.owner() && !ownedByRunningUser(owner) && !(anotherOwnerTrusted && anotherOwnerTrusted())) {
        refuseCompanion(record, path, RecordRefusal::ForeignOwner);
    }

    std::vector<std::uint8_t> bytes(largestSize + 1);
    bytes.resize(file->readAt(0, bytes));
    return bytes;
}

void writeDurably(File& file, std::span<const std::uint8_t> bytes) {
    file.writeAt(0, bytes);
    file.flush();
}

File writeUnfinished(const std::string& unfinishedPath, std::span<const std::uint8_t> bytes) {
    removeIfPresent(unfinishedPath);
    File file = File::createNew(unfinishedPath, kCompanionPermissions);
    writeDurably(file, bytes);
    return file;
}

void removeIfPresent(const std::string& path) {
    if (entryExists(path)) removeFile(path);
}

void removeQuietly(const std::string& path) {
    try {
        removeIfPresent(path);
    } catch (const FileError&) {
    }
}

}  // namespace kestravon
