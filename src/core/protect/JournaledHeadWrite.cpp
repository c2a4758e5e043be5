/*
 * Writes a new head between the making and the removal of a journal. The order carries the safety:
 * no byte of the head changes before writeJournal has returned, and the journal goes only after
 * the flush and onceDurable. If the write fails, the original head is put back at once where
 * possible.
 */
#include "protect/JournaledHeadWrite.h"

#include "protect/HeadCommandError.h"
#include "protect/HeadRecovery.h"
#include "protect/JournalFile.h"

namespace kestravon {
namespace {

HeadJournal journalOf(File& database, HeadDirection direction, const DatabaseHead& original,
                      const ProtectedHead& newHead) {
    const auto saved = original.read();
    // The digests are cut by the original length, the same length headStateFor later uses to cut
    // the pieces it compares.
    return {.direction = direction,
            .originalLength = original.fileLength,
            .database = database.identity(),
            .originalHead = {saved.begin(), saved.end()},
            .newHeadPieces = pieceDigestsOf(newHead, original.fileLength)};
}

bool putBackQuietly(File& database, const DatabaseHead& original) {
    try {
        putBackOriginalHead(database, original.read(), original.fileLength);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

void removeJournalQuietly(const std::string& path) {
    try {
        removeJournal(path);
    } catch (const FileError&) {
        // The next command finds the head as it was and only removes the journal.
    }
}

void writeNewHead(File& database, HeadDirection direction, const DatabaseHead& original, const ProtectedHead& head,
                  const std::function<void()>& onceDurable) {
    const std::string& path = database.path();
    try {
        database.writeAt(0, head);
        // Inside the try because a failed flush leaves it unknown what reached the disk, so it is
        // undone like a failed write.
        database.flush();
    } catch (const FileError& failure) {
        const bool restored = putBackQuietly(database, original);
        // Without the original head back, the journal is what lets the next command put it back.
        if (restored) removeJournalQuietly(path);
        throw HeadWriteError(failure, restored);
    }
    // Outside any try: a throw here leaves the new head complete with its journal beside it, which
    // the next command recognises as finished.
    if (onceDurable) onceDurable();
    try {
        removeJournal(path);
    } catch (const FileError& failure) {
        throw JournalRemoveError(failure, direction, JournalRemoveError::Settled::Completed);
    }
}

}  // namespace

void writeHeadJournaled(File& database, HeadDirection direction, const DatabaseHead& original,
                        const ProtectedHead& newHead, const std::function<void()>& onceDurable) {
    // A failure up to here leaves the database untouched, so it is kept apart from the head write,
    // whose failures must say what the file holds.
    changingNothing([&] { writeJournal(database.path(), journalOf(database, direction, original, newHead)); });
    writeNewHead(database, direction, original, newHead, onceDurable);
}

}  // namespace kestravon
