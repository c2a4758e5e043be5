#include "protect/RunMarkerFile.h"

#include "protect/HeadCommandError.h"

namespace kestravon {
namespace {

constexpr CompanionRecord kRunMarker = CompanionRecord::RunMarker;

}  // namespace

File writeRunMarker(const std::string& databasePath, const RunMarker& marker) {
    const std::string unfinished = unfinishedRunMarkerPathFor(databasePath);
    const std::string finished = runMarkerPathFor(databasePath);
    try {
        File held = writeUnfinished(unfinished, encodeRunMarker(marker), File::createNewHeld);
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
        refuseOrRethrow(kRunMarker, failure, path);
    }
}

std::optional<RunMarker> readRunMarker(File& database) {
    const auto bytes = readCompanion(kRunMarker, database, kLargestRunMarkerSize);
    if (!bytes) return std::nullopt;
    if (auto marker = decodeRunMarker(*bytes)) return marker;
    refuseCompanion(kRunMarker, runMarkerPathFor(database.path()), RecordRefusal::Damaged);
}

void removeRunMarker(const std::string& databasePath) {
    const std::string path = runMarkerPathFor(databasePath);
    // One that an attempt before removed is gone, but perhaps not for good yet.
    removeIfPresent(path);
    flushFolderOf(path);
}

void removeUnfinishedRunMarker(const std::string& databasePath) {
    removeIfPresent(unfinishedRunMarkerPathFor(databasePath));
}

bool runMarkerBeside(const std::string& databasePath) { return entryExists(runMarkerPathFor(databasePath)); }

}  // namespace kestravon
