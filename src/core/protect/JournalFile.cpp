#include "protect/JournalFile.h"

#include <cerrno>
#include <vector>

#include "protect/HeadCommandError.h"

namespace kestravon {
namespace {

constexpr CompanionRecord kJournal = CompanionRecord::Journal;

// A journal that stands under the name already is replaced in one step, as a rename would.
void nameReplacing(File& file, const std::string& unfinished, const std::string& finished) {
    try {
        file.nameAs(finished);
    } catch (const FileError& failure) {
        if (failure.errorCode() != EEXIST) throw;
        removeIfPresent(unfinished);
        file.nameAs(unfinished);
        replaceFile(unfinished, finished);
    }
}

// Where the system makes files without a name, the journal gets its name once it is complete and
// durable, in one step in the folder; elsewhere it is written under the unfinished name and renamed.
// A failure puts nothing under the journal's name.
void writeCompleteJournal(const std::string& unfinished, const std::string& finished,
                          const std::vector<std::uint8_t>& bytes) {
    if (std::optional<File> file = File::createUnnamed(unfinished, kCompanionPermissions)) {
        writeDurably(*file, bytes);
        nameReplacing(*file, unfinished, finished);
        try {
            file->close();
        } catch (const FileError&) {
            removeQuietly(finished);
            throw;
        }
        return;
    }
    writeUnfinished(unfinished, bytes).close();
    replaceFile(unfinished, finished);
}

}  // namespace

void writeJournal(const std::string& databasePath, const HeadJournal& journal) {
    const std::string unfinished = unfinishedJournalPathFor(databasePath);
    const std::string finished = journalPathFor(databasePath);
    try {
        writeCompleteJournal(unfinished, finished, encodeJournal(journal));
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

std::optional<HeadJournal> readJournal(File& database) {
    const auto bytes = readCompanion(kJournal, database, kLargestJournalSize);
    if (!bytes) return std::nullopt;
    if (auto journal = decodeJournal(*bytes)) return journal;
    const std::string path = journalPathFor(database.path());
    if (isEarlierVersionJournal(*bytes)) throw UnusableJournalError(path, JournalRefusal::EarlierVersion);
    refuseCompanion(kJournal, path, RecordRefusal::Damaged);
}

void removeJournal(const std::string& databasePath) { removeFile(journalPathFor(databasePath)); }

void removeUnfinishedJournal(const std::string& databasePath) {
    removeIfPresent(unfinishedJournalPathFor(databasePath));
}

std::optional<std::string> journalBeside(const std::string& databasePath) {
    std::string path = journalPathFor(databasePath);
    if (!entryExists(path)) return std::nullopt;
    return path;
}

}  // namespace kestravon
