#include "protect/JournalFile.h"

#include <vector>

#include "platform/File.h"
#include "protect/HeadCommandError.h"

namespace kestravon {
namespace {

// The journal holds the head the database had, which may be plain data: the owner alone may read it.
constexpr unsigned kJournalPermissions = 0600;

void writeUnfinishedJournal(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    File file = File::createNew(path, kJournalPermissions);
    file.writeAt(0, bytes);
    file.flush();
    file.close();
}

// Best effort after a failure: what stays behind is settled by the next command.
void removeQuietly(const std::string& path) {
    try {
        if (pathKind(path) != PathKind::Missing) removeFile(path);
    } catch (const FileError&) {
    }
}

}  // namespace

std::string journalPathFor(const std::string& databasePath) { return databasePath + ".kestravon-journal"; }

std::string unfinishedJournalPathFor(const std::string& databasePath) {
    return databasePath + ".kestravon-journal-unfinished";
}

void writeJournal(const std::string& databasePath, const HeadJournal& journal) {
    const std::string unfinished = unfinishedJournalPathFor(databasePath);
    const std::string finished = journalPathFor(databasePath);
    try {
        removeUnfinishedJournal(databasePath);
        writeUnfinishedJournal(unfinished, encodeJournal(journal));
        replaceFile(unfinished, finished);
    } catch (const FileError& failure) {
        removeQuietly(unfinished);
        throw JournalCreateError(failure);
    }
    try {
        flushFolderOf(finished);
    } catch (const FileError& failure) {
        // Without a durable journal the head must not be touched; the journal that is there goes again.
        removeQuietly(finished);
        throw JournalCreateError(failure);
    }
}

std::optional<HeadJournal> readJournal(const std::string& databasePath) {
    const std::string path = journalPathFor(databasePath);
    const PathKind kind = pathKind(path);
    if (kind == PathKind::Missing) return std::nullopt;
    if (kind == PathKind::Folder) throw UnusableJournalError(path, UnusableJournalError::Reason::Damaged);

    File file = File::open(path, File::Access::Read);
    // One byte more than the largest journal tells a longer file from a journal.
    std::vector<std::uint8_t> bytes(kLargestJournalSize + 1);
    bytes.resize(file.readAt(0, bytes));
    auto journal = decodeJournal(bytes);
    if (!journal) throw UnusableJournalError(path, UnusableJournalError::Reason::Damaged);
    return journal;
}

void removeJournal(const std::string& databasePath) {
    const std::string path = journalPathFor(databasePath);
    removeFile(path);
    flushFolderOf(path);
}

void removeUnfinishedJournal(const std::string& databasePath) {
    const std::string path = unfinishedJournalPathFor(databasePath);
    if (pathKind(path) != PathKind::Missing) removeFile(path);
}

}  // namespace kestravon
