#include "protect/RunMarkerFile.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include "protect/HeadCommandError.h"
#include "protect/JournalFile.h"

namespace kestravon {
namespace {

// Nothing secret is in it, but nobody else has a reason to read it.
constexpr unsigned kMarkerPermissions = 0600;

// No longer than the journal's suffixes, so that companionStemFor's names fit.
constexpr std::string_view kMarkerSuffix = ".kestravon-run";
constexpr std::string_view kUnfinishedSuffix = "-unfinished";

using Reason = UnusableRunMarkerError::Reason;

// The refusals for what must not be taken for a marker; other failures as they are.
[[noreturn]] void refuseOrRethrow(const FileError& failure, const std::string& path) {
    switch (failure.errorCode()) {
        case ELOOP: throw UnusableRunMarkerError(path, Reason::SymbolicLink);
        case EISDIR:
        case EINVAL: throw UnusableRunMarkerError(path, Reason::NotOrdinaryFile);
        default: throw failure;
    }
}

void removeQuietly(const std::string& path) {
    try {
        if (entryExists(path)) removeFile(path);
    } catch (const FileError&) {
    }
}

}  // namespace

std::string runMarkerPathFor(const std::string& databasePath) {
    return companionStemFor(databasePath) + std::string(kMarkerSuffix);
}

std::string unfinishedRunMarkerPathFor(const std::string& databasePath) {
    return runMarkerPathFor(databasePath) + std::string(kUnfinishedSuffix);
}

File writeRunMarker(const std::string& databasePath, const RunMarker& marker) {
    const std::string unfinished = unfinishedRunMarkerPathFor(databasePath);
    const std::string finished = runMarkerPathFor(databasePath);
    try {
        removeUnfinishedRunMarker(databasePath);
        File held = File::createNewHeld(unfinished, kMarkerPermissions);
        held.writeAt(0, encodeRunMarker(marker));
        held.flush();
        replaceFile(unfinished, finished);
        flushFolderOf(finished);
        return held;
    } catch (const FileError& failure) {
        removeQuietly(unfinished);
        throw RunMarkerCreateError(failure);
    }
}

bool runMarkerHeld(const std::string& databasePath) {
    const std::string path = runMarkerPathFor(databasePath);
    try {
        return isFileHeld(path);
    } catch (const FileError& failure) {
        refuseOrRethrow(failure, path);
    }
}

std::optional<RunMarker> readRunMarker(File& database) {
    const std::string path = runMarkerPathFor(database.path());
    std::optional<File> file;
    try {
        file = File::openIfPresent(path, File::Access::Read, File::Links::Refuse);
    } catch (const FileError& failure) {
        refuseOrRethrow(failure, path);
    }
    if (!file) return std::nullopt;
    const FileOwner owner = file->owner();
    if (owner != database.owner() && !ownedByRunningUser(owner)) {
        throw UnusableRunMarkerError(path, Reason::ForeignOwner);
    }

    // One byte more than the largest marker tells a longer file from a marker.
    std::vector<std::uint8_t> bytes(kLargestRunMarkerSize + 1);
    bytes.resize(file->readAt(0, bytes));
    if (auto marker = decodeRunMarker(bytes)) return marker;
    throw UnusableRunMarkerError(path, Reason::Damaged);
}

void removeRunMarker(const std::string& databasePath) {
    const std::string path = runMarkerPathFor(databasePath);
    // One that an attempt before removed is gone, but perhaps not for good yet.
    if (entryExists(path)) removeFile(path);
    flushFolderOf(path);
}

void removeUnfinishedRunMarker(const std::string& databasePath) {
    const std::string path = unfinishedRunMarkerPathFor(databasePath);
    if (entryExists(path)) removeFile(path);
}

bool runMarkerBeside(const std::string& databasePath) { return entryExists(runMarkerPathFor(databasePath)); }

}  // namespace kestravon
