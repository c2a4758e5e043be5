#include "protect/HeadRecovery.h"

#include <algorithm>

#include "protect/HeadCommandError.h"
#include "protect/JournalFile.h"
#include "protect/OpenDatabase.h"

namespace kestravon {
namespace {

// Writing the head can only have grown a shorter file, and never beyond the head.
bool journalFitsLength(const HeadJournal& journal, std::uint64_t length) {
    return length >= journal.originalLength && length <= std::max<std::uint64_t>(journal.originalLength, kProtectedHeadSize);
}

bool holdsNewHead(const ProtectedHead& head, std::uint64_t length, const HeadJournal& journal) {
    return length >= kProtectedHeadSize && sha256(head) == journal.newHeadDigest;
}

bool holdsOriginalHead(const ProtectedHead& head, std::uint64_t length, const HeadJournal& journal) {
    return length == journal.originalLength &&
           std::equal(journal.originalHead.begin(), journal.originalHead.end(), head.begin());
}

}  // namespace

void putBackOriginalHead(File& database, std::span<const std::uint8_t> originalHead, std::uint64_t originalLength) {
    database.writeAt(0, originalHead);
    if (originalLength < kProtectedHeadSize) database.truncate(originalLength);
    database.flush();
}

std::optional<RecoveryReport> recoverInterruptedCommand(File& database) {
    const std::string& path = database.path();
    removeUnfinishedJournal(path);
    const auto journal = readJournal(path);
    if (!journal) return std::nullopt;

    const std::uint64_t length = database.size();
    if (!journalFitsLength(*journal, length)) {
        throw UnusableJournalError(journalPathFor(path), UnusableJournalError::Reason::DoesNotFit);
    }
    ProtectedHead head{};
    database.readAt(0, head);

    RecoveryReport report{journal->direction, RecoveryOutcome::Finished};
    if (!holdsNewHead(head, length, *journal)) {
        report.outcome = RecoveryOutcome::RolledBack;
        if (!holdsOriginalHead(head, length, *journal)) {
            try {
                putBackOriginalHead(database, journal->originalHead, journal->originalLength);
            } catch (const FileError& failure) {
                throw RecoveryError(failure);
            }
        }
    }
    try {
        removeJournal(path);
    } catch (const FileError& failure) {
        throw JournalRemoveError(failure, report.interrupted,
                                 report.outcome == RecoveryOutcome::Finished ? JournalRemoveError::Settled::Completed
                                                                             : JournalRemoveError::Settled::Original);
    }
    return report;
}

std::optional<RecoveryReport> recoverDatabase(const std::string& path) {
    File database = openDatabaseForCommand(path);
    return recoverInterruptedCommand(database);
}

}  // namespace kestravon
