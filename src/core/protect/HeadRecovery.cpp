/*
 * Settles what an interrupted command left beside a database, by comparing the head with the
 * journal and then either keeping the new head or putting the original back. Checks that change
 * nothing in the database come first, then any write to the head, and the removal of the journal
 * last, so a failure before that leaves the journal for another attempt. The caller gets a report
 * of what was settled, or nothing when there was no journal.
 */
#include "protect/HeadRecovery.h"

#include <algorithm>

#include "protect/DatabaseHead.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadState.h"
#include "protect/InterruptedRun.h"
#include "protect/JournalFile.h"
#include "protect/OpenDatabase.h"

namespace kestravon {
namespace {

// Writing the head can only have grown a shorter file, and never beyond the head.
bool journalFitsLength(const HeadJournal& journal, std::uint64_t length) {
    // An original length of 1,000 allows 1,000 to 65,536 now; one of 100,000 allows just 100,000.
    return length >= journal.originalLength &&
           length <= std::max<std::uint64_t>(journal.originalLength, kProtectedHeadSize);
}

// The head as it stands, when the journal is the record of this very file's interrupted write.
HeadState headStateBeside(File& database, const HeadJournal& journal) {
    const auto refuse = [&](UnusableJournalError::Reason reason) {
        return UnusableJournalError(journalPathFor(database.path()), reason);
    };
    // Identity and length are checked before the head is read, so another file is refused as such
    // and not as a changed head.
    if (journal.database != database.identity()) throw refuse(RecordRefusal::OtherFile);
    if (!journalFitsLength(journal, database.size())) throw refuse(JournalRefusal::DoesNotFit);
    const HeadState state = headStateFor(journal, readDatabaseHead(database));
    if (state == HeadState::Changed) throw refuse(JournalRefusal::HeadChanged);
    return state;
}

}  // namespace

bool leavesProtected(const RecoveryReport& report) {
    const bool finished = report.outcome == RecoveryOutcome::Finished;
    switch (report.interrupted) {
        case HeadDirection::Protect: return finished;
        // An unprotect that was rolled back has its protected head again.
        case HeadDirection::Unprotect: return !finished;
        case HeadDirection::Rekey: return true;  // with the old key or the new one
    }
    return false;
}

void putBackOriginalHead(File& database, std::span<const std::uint8_t> originalHead, std::uint64_t originalLength) {
    database.writeAt(0, originalHead);
    // Cuts off what the new head added to a shorter file. A file of at least 65,536 bytes did not
    // grow, so its length is left alone.
    if (originalLength < kProtectedHeadSize) database.truncate(originalLength);
    // The flush must precede the caller's removal of the journal, which until then holds the only
    // saved copy of the original head.
    database.flush();
}

std::optional<RecoveryReport> settleInterruptedJournal(File& database) {
    const std::string& path = database.path();
    const auto journal = changingNothing([&] {
        removeUnfinishedJournal(path);
        return readJournal(database);
    });
    if (!journal) return std::nullopt;

    const HeadState state = changingNothing([&] { return headStateBeside(database, *journal); });
    // A torn head counts as rolled back already here, though it is put back below; if that fails,
    // the exception leaves before the report is used.
    const RecoveryReport report{journal->direction,
                                state == HeadState::New ? RecoveryOutcome::Finished : RecoveryOutcome::RolledBack};
    if (state == HeadState::Torn) {
        try {
            putBackOriginalHead(database, journal->originalHead, journal->originalLength);
        } catch (const FileError& failure) {
            throw RecoveryError(failure);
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

std::optional<RecoveryReport> recoverInterruptedCommand(File& database) {
    const LeftByInterruptions left = settleWhatNeedsNoKey(database, nullptr);
    // The recovery travels with the error, so the user still hears of a journal that was settled
    // before the command stopped.
    if (left.leftPlainBy) throw InterruptedRunError(database.path(), left.recovery);
    return left.recovery;
}

std::optional<RecoveryReport> recoverDatabase(const std::string& path) {
    File database = openDatabaseForCommand(path);
    return recoverInterruptedCommand(database);
}

}  // namespace kestravon
