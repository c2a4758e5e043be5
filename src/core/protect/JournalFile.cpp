#include "protect/JournalFile.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include "protect/HeadCommandError.h"

namespace kestravon {
namespace {

// The journal holds the head the database had, which may be plain data: the owner alone may read it.
constexpr unsigned kJournalPermissions = 0600;

constexpr std::string_view kJournalSuffix = ".kestravon-journal";
constexpr std::string_view kUnfinishedSuffix = "-unfinished";
// Bytes on POSIX file systems, UTF-16 units on Windows; a name in UTF-8 has at least as many bytes as
// it has units, so counting bytes suits both.
constexpr std::size_t kLongestFileName = 255;
constexpr std::size_t kNameDigestDigits = 16;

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

// The database path, or for a name too long to take the longest suffix, the shortened form.
std::string companionStemFor(const std::string& databasePath) {
    const std::size_t nameStart = fileNameOffset(databasePath);
    const std::string_view name = std::string_view(databasePath).substr(nameStart);
    const std::size_t longestSuffix = kJournalSuffix.size() + kUnfinishedSuffix.size();
    if (name.size() + longestSuffix <= kLongestFileName) return databasePath;

    std::size_t kept = kLongestFileName - longestSuffix - 1 - kNameDigestDigits;
    while (kept > 0 && isUtf8Continuation(name[kept])) --kept;
    const auto nameBytes = std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    return databasePath.substr(0, nameStart) + std::string(name.substr(0, kept)) + "~" +
           hexDigits(sha256(nameBytes), kNameDigestDigits);
}

namespace {

void writeDurably(File& file, const std::vector<std::uint8_t>& bytes) {
    file.writeAt(0, bytes);
    file.flush();
}

// Best effort after a failure: what stays behind is settled by the next command.
void removeQuietly(const std::string& path) {
    try {
        if (entryExists(path)) removeFile(path);
    } catch (const FileError&) {
    }
}

// A journal that stands under the name already is replaced in one step, as a rename would.
void nameReplacing(File& file, const std::string& databasePath) {
    const std::string finished = journalPathFor(databasePath);
    try {
        file.nameAs(finished);
    } catch (const FileError& failure) {
        if (failure.errorCode() != EEXIST) throw;
        const std::string unfinished = unfinishedJournalPathFor(databasePath);
        removeUnfinishedJournal(databasePath);
        file.nameAs(unfinished);
        replaceFile(unfinished, finished);
    }
}

// Where the system makes files without a name, the journal gets its name once it is complete and
// durable, in one step in the folder; elsewhere it is written under the unfinished name and renamed.
// A failure puts nothing under the journal's name.
void writeCompleteJournal(const std::string& databasePath, const std::vector<std::uint8_t>& bytes) {
    const std::string unfinished = unfinishedJournalPathFor(databasePath);
    const std::string finished = journalPathFor(databasePath);
    if (std::optional<File> file = File::createUnnamed(unfinished, kJournalPermissions)) {
        writeDurably(*file, bytes);
        nameReplacing(*file, databasePath);
        try {
            file->close();
        } catch (const FileError&) {
            removeQuietly(finished);
            throw;
        }
        return;
    }
    removeUnfinishedJournal(databasePath);
    File file = File::createNew(unfinished, kJournalPermissions);
    writeDurably(file, bytes);
    file.close();
    replaceFile(unfinished, finished);
}

// Nothing when there is no journal; the refusals for what must not be read as one.
std::optional<File> openJournal(const std::string& path) {
    try {
        return File::openIfPresent(path, File::Access::Read, File::Links::Refuse);
    } catch (const FileError& failure) {
        switch (failure.errorCode()) {
            case ELOOP: throw UnusableJournalError(path, UnusableJournalError::Reason::SymbolicLink);
            case EISDIR:
            case EINVAL: throw UnusableJournalError(path, UnusableJournalError::Reason::NotOrdinaryFile);
            default: throw;
        }
    }
}

}  // namespace

std::string journalPathFor(const std::string& databasePath) {
    return companionStemFor(databasePath) + std::string(kJournalSuffix);
}

std::string unfinishedJournalPathFor(const std::string& databasePath) {
    return journalPathFor(databasePath) + std::string(kUnfinishedSuffix);
}

void writeJournal(const std::string& databasePath, const HeadJournal& journal) {
    try {
        writeCompleteJournal(databasePath, encodeJournal(journal));
    } catch (const FileError& failure) {
        removeQuietly(unfinishedJournalPathFor(databasePath));
        throw JournalCreateError(failure);
    }
    const std::string finished = journalPathFor(databasePath);
    try {
        flushFolderOf(finished);
    } catch (const FileError& failure) {
        // Without a durable journal the head must not be touched; the journal that is there goes again.
        removeQuietly(finished);
        throw JournalCreateError(failure);
    }
}

std::optional<HeadJournal> readJournal(File& database) {
    const std::string path = journalPathFor(database.path());
    std::optional<File> file = openJournal(path);
    if (!file) return std::nullopt;
    const FileOwner owner = file->owner();
    if (owner != database.owner() && !ownedByRunningUser(owner)) {
        throw UnusableJournalError(path, UnusableJournalError::Reason::ForeignOwner);
    }

    // One byte more than the largest journal tells a longer file from a journal.
    std::vector<std::uint8_t> bytes(kLargestJournalSize + 1);
    bytes.resize(file->readAt(0, bytes));
    if (auto journal = decodeJournal(bytes)) return journal;
    const bool earlier = isEarlierVersionJournal(bytes);
    throw UnusableJournalError(
        path, earlier ? UnusableJournalError::Reason::EarlierVersion : UnusableJournalError::Reason::Damaged);
}

void removeJournal(const std::string& databasePath) { removeFile(journalPathFor(databasePath)); }

void removeUnfinishedJournal(const std::string& databasePath) {
    const std::string path = unfinishedJournalPathFor(databasePath);
    if (entryExists(path)) removeFile(path);
}

std::optional<std::string> journalBeside(const std::string& databasePath) {
    std::string path = journalPathFor(databasePath);
    if (!entryExists(path)) return std::nullopt;
    return path;
}

}  // namespace kestravon
