#include "CommandStatus.h"

#include "protect/HeadCommandError.h"
#include "protect/MissingKey.h"

namespace kestravon::lib {
namespace {

kestravon_journal_problem problemOf(UnusableJournalError::Reason reason) {
    using Reason = UnusableJournalError::Reason;
    switch (reason) {
        case Reason::Damaged: return KESTRAVON_JOURNAL_DAMAGED;
        case Reason::EarlierVersion: return KESTRAVON_JOURNAL_EARLIER_VERSION;
        case Reason::NotOrdinaryFile: return KESTRAVON_JOURNAL_NOT_ORDINARY_FILE;
        case Reason::SymbolicLink: return KESTRAVON_JOURNAL_SYMBOLIC_LINK;
        case Reason::ForeignOwner: return KESTRAVON_JOURNAL_FOREIGN_OWNER;
        case Reason::OtherFile: return KESTRAVON_JOURNAL_OTHER_FILE;
        case Reason::DoesNotFit: return KESTRAVON_JOURNAL_DOES_NOT_FIT;
        case Reason::HeadChanged: return KESTRAVON_JOURNAL_HEAD_CHANGED;
    }
    return KESTRAVON_JOURNAL_NO_PROBLEM;
}

kestravon_journal_problem problemOf(UnusableRunMarkerError::Reason reason) {
    using Reason = UnusableRunMarkerError::Reason;
    switch (reason) {
        case Reason::Damaged: return KESTRAVON_JOURNAL_DAMAGED;
        case Reason::NotOrdinaryFile: return KESTRAVON_JOURNAL_NOT_ORDINARY_FILE;
        case Reason::SymbolicLink: return KESTRAVON_JOURNAL_SYMBOLIC_LINK;
        case Reason::ForeignOwner: return KESTRAVON_JOURNAL_FOREIGN_OWNER;
        case Reason::OtherFile: return KESTRAVON_JOURNAL_OTHER_FILE;
    }
    return KESTRAVON_JOURNAL_NO_PROBLEM;
}

// What the file holds after a file-layer failure that stopped the command.
kestravon_file_state fileStateAfterFailure(const CommandFileError& failure) {
    if (const auto* write = dynamic_cast<const HeadWriteError*>(&failure)) {
        return write->restored() ? KESTRAVON_FILE_UNCHANGED : KESTRAVON_FILE_INTERRUPTED;
    }
    if (dynamic_cast<const RecoveryError*>(&failure)) return KESTRAVON_FILE_INTERRUPTED;
    if (const auto* remove = dynamic_cast<const JournalRemoveError*>(&failure)) {
        const bool finished = remove->settled() == JournalRemoveError::Settled::Completed;
        return fileStateAfter(
            {remove->direction(), finished ? RecoveryOutcome::Finished : RecoveryOutcome::RolledBack});
    }
    if (dynamic_cast<const RunMarkerRemoveError*>(&failure)) return KESTRAVON_FILE_PROTECTED;
    return KESTRAVON_FILE_UNCHANGED;  // the journal or the marker could not be made
}

kestravon_status statusOf(const std::exception& failure, const FailureDetails& details) {
    const auto give = [&](kestravon_journal_problem problem) {
        if (details.journalProblem) *details.journalProblem = problem;
    };
    if (dynamic_cast<const MissingKeyError*>(&failure)) return KESTRAVON_ERROR_KEY_EMPTY;
    if (dynamic_cast<const NoDatabasePathError*>(&failure)) return KESTRAVON_ERROR_INVALID_ARGUMENT;
    if (dynamic_cast<const MissingDatabaseError*>(&failure)) return KESTRAVON_ERROR_INPUT_MISSING;
    if (dynamic_cast<const DatabaseInUseError*>(&failure)) return KESTRAVON_ERROR_DATABASE_OPEN;
    if (dynamic_cast<const DatabaseLockedError*>(&failure)) return KESTRAVON_ERROR_DATABASE_LOCKED;
    if (dynamic_cast<const RunInProgressError*>(&failure)) return KESTRAVON_ERROR_RUN_IN_PROGRESS;
    if (const auto* interrupted = dynamic_cast<const InterruptedRunError*>(&failure)) {
        if (details.fileState && interrupted->recovery()) *details.fileState = fileStateAfter(*interrupted->recovery());
        return KESTRAVON_ERROR_INTERRUPTED_RUN;
    }
    if (const auto* journal = dynamic_cast<const UnusableJournalError*>(&failure)) {
        give(problemOf(journal->reason()));
        return KESTRAVON_ERROR_JOURNAL_UNUSABLE;
    }
    if (const auto* marker = dynamic_cast<const UnusableRunMarkerError*>(&failure)) {
        give(problemOf(marker->reason()));
        return KESTRAVON_ERROR_MARKER_UNUSABLE;
    }
    if (const auto* fileFailure = dynamic_cast<const CommandFileError*>(&failure)) {
        if (details.systemError) *details.systemError = fileFailure->cause().errorCode();
        if (details.fileState) *details.fileState = fileStateAfterFailure(*fileFailure);
        return KESTRAVON_ERROR_IO;
    }
    return KESTRAVON_ERROR_INTERNAL;
}

}  // namespace

kestravon_file_state fileStateAfter(const RecoveryReport& report) {
    return leavesProtected(report) ? KESTRAVON_FILE_PROTECTED : KESTRAVON_FILE_PLAIN;
}

kestravon_status statusOfCommandFailure(const std::exception& failure, const FailureDetails& details) noexcept {
    try {
        return statusOf(failure, details);
    } catch (...) {
        return KESTRAVON_ERROR_INTERNAL;
    }
}

}  // namespace kestravon::lib
