#include "protect/RunMarkerFile.h"

#include <cerrno>
#include <chrono>

#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/HeadCommandError.h"

namespace kestravon {
namespace {

constexpr CompanionRecord kRunMarker = CompanionRecord::RunMarker;

// The new marker under its name. On Windows the name of a marker that the last one out of a run removed
// stays taken until every program that opened it a moment before (to wait for its gate) has let go, and
// the rename is refused meanwhile (EACCES): then it is tried again until they have, which this program's
// hold of the database and of the new marker's gate lets it wait for. EACCES cannot be lasting here, where
// the unfinished marker was just made in the same folder.
void nameTheMarker(const std::string& unfinished, const std::string& finished) {
    const RunDeadline deadline = runTurnDeadline();
    for (;;) {
        try {
            replaceFile(unfinished, finished);
            return;
        } catch (const FileError& failure) {
            if (failure.errorCode() != EACCES || std::chrono::steady_clock::now() > deadline) throw;
        }
        pauseForATurn();
    }
}

}  // namespace

RunPresence writeRunMarker(File& database, const RunMarker& marker) {
    const std::string unfinished = unfinishedRunMarkerPathFor(database.path());
    const std::string finished = runMarkerPathFor(database.path());
    try {
        {
            File written = writeUnfinished(unfinished, encodeRunMarker(marker));
            written.takeAccessRulesOf(database);
        }
        // Closed first: on Windows the holds let nobody keep the file open for writing.
        RunPresence presence = RunPresence::ofNewMarker(unfinished, finished);
        nameTheMarker(unfinished, finished);
        flushFolderOf(finished);
        return presence;
    } catch (const FileError& failure) {
        removeQuietly(unfinished);
        throw RunMarkerCreateError(failure);
    }
}

bool runMarkerHeld(const std::string& databasePath) {
    const std::string path = runMarkerPathFor(databasePath);
    try {
        // Asked of a file open for reading only: whoever may read the marker may tell.
        std::optional<File> marker = File::openIfPresent(path, File::Access::Read, File::Links::Refuse);
        return marker && anyoneInTheRunOf(*marker, path);
    } catch (const FileError& failure) {
        refuseOrRethrow(kRunMarker, failure, path);
    }
}

std::optional<RunMarker> readRunMarker(File& database) {
    const auto lyingPlain = [&] { return looksLikePlainAccessFile(readDatabaseHead(database).read()); };
    const auto bytes = readCompanion(kRunMarker, database, kLargestRunMarkerSize, lyingPlain);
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

bool runMarkerOrUnfinishedBeside(const std::string& databasePath) {
    return runMarkerBeside(databasePath) || entryExists(unfinishedRunMarkerPathFor(databasePath));
}

}  // namespace kestravon
