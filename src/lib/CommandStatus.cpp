#include "CommandStatus.h"

#include <variant>

namespace kestravon::lib {
namespace {

// A journal and a marker share the refusals of every record beside a database, and with them the problems
// that name them.
kestravon_journal_problem problemOf(RecordRefusal refusal) {
    switch (refusal) {
        case RecordRefusal::Damaged: return KESTRAVON_JOURNAL_DAMAGED;
        case RecordRefusal::NotOrdinaryFile: return KESTRAVON_JOURNAL_NOT_ORDINARY_FILE;
        case RecordRefusal::SymbolicLink: return KESTRAVON_JOURNAL_SYMBOLIC_LINK;
        case RecordRefusal::ForeignOwner: return KESTRAVON_JOURNAL_FOREIGN_OWNER;
        case RecordRefusal::OtherFile: return KESTRAVON_JOURNAL_OTHER_FILE;
    }
    return KESTRAVON_JOURNAL_NO_PROBLEM;
}

kestravon_journal_problem problemOf(JournalRefusal refusal) {
    switch (refusal) {
        case JournalRefusal::EarlierVersion: return KESTRAVON_JOURNAL_EARLIER_VERSION;
        case JournalRefusal::DoesNotFit: return KESTRAVON_JOURNAL_DOES_NOT_FIT;
        case JournalRefusal::HeadChanged: return KESTRAVON_JOURNAL_HEAD_CHANGED;
    }
    return KESTRAVON_JOURNAL_NO_PROBLEM;
}

kestravon_status withProblem(kestravon_journal_problem problem, kestravon_status status,
                             const FailureDetails& details) {
    if (details.journalProblem) *details.journalProblem = problem;
    return status;
}

// A settled head beside a journal or a marker that could not be removed. Every kind is named, so that a
// new kind which settles the file cannot be reported as some state without a thought about which.
kestravon_file_state settledFileState(const CommandFileError& failure) {
    using Kind = HeadCommandError::Kind;
    switch (failure.kind()) {
        case Kind::JournalRemove: {
            const auto& remove = static_cast<const JournalRemoveError&>(failure);
            const bool finished = remove.settled() == JournalRemoveError::Settled::Completed;
            return fileStateAfter(
                {remove.direction(), finished ? RecoveryOutcome::Finished : RecoveryOutcome::RolledBack});
        }
        case Kind::RunMarkerRemove: return KESTRAVON_FILE_PROTECTED;  // protected again after the run
        case Kind::MissingKey:
        case Kind::KeyText:
        case Kind::RekeyKey:
        case Kind::WeakNewKey:
        case Kind::SameKey:
        case Kind::NoDatabasePath:
        case Kind::MissingDatabase:
        case Kind::DatabaseInUse:
        case Kind::DatabaseLocked:
        case Kind::UnusableJournal:
        case Kind::TooShortToRekey:
        case Kind::DatabaseFile:
        case Kind::JournalCreate:
        case Kind::HeadWrite:
        case Kind::Recovery:
        case Kind::RunInProgress:
        case Kind::RunKeyMismatch:
        case Kind::InterruptedRun:
        case Kind::UnusableRunMarker:
        case Kind::RunMarkerCreate:
        case Kind::ReplacedDatabase: break;  // none of these leaves a settled file
    }
    return KESTRAVON_FILE_UNCHANGED;
}

kestravon_file_state fileStateAfterFailure(const CommandFileError& failure) {
    switch (failure.databaseState()) {
        case DatabaseState::Unchanged: return KESTRAVON_FILE_UNCHANGED;
        case DatabaseState::JournalKept: return KESTRAVON_FILE_INTERRUPTED;
        case DatabaseState::Settled: return settledFileState(failure);
        case DatabaseState::Recovered: break;  // no failure of the file layer says so
    }
    return KESTRAVON_FILE_UNCHANGED;
}

}  // namespace

kestravon_file_state fileStateAfter(const RecoveryReport& report) {
    // Of a re-keying, which key the file is protected with is what the caller needs to know.
    if (report.interrupted == HeadDirection::Rekey) {
        return report.outcome == RecoveryOutcome::Finished ? KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY
                                                           : KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY;
    }
    return leavesProtected(report) ? KESTRAVON_FILE_PROTECTED : KESTRAVON_FILE_PLAIN;
}

kestravon_status unusableJournalStatus(const UnusableJournalError& failure, const FailureDetails& details) {
    const auto problem = std::visit([](auto refusal) { return problemOf(refusal); }, failure.reason());
    return withProblem(problem, KESTRAVON_ERROR_JOURNAL_UNUSABLE, details);
}

kestravon_status unusableRunMarkerStatus(const UnusableRunMarkerError& failure, const FailureDetails& details) {
    return withProblem(problemOf(failure.reason()), KESTRAVON_ERROR_MARKER_UNUSABLE, details);
}

kestravon_status interruptedRunStatus(const InterruptedRunError& failure, const FailureDetails& details) {
    if (details.fileState && failure.recovery()) *details.fileState = fileStateAfter(*failure.recovery());
    return KESTRAVON_ERROR_INTERRUPTED_RUN;
}

kestravon_status commandFileStatus(const CommandFileError& failure, const FailureDetails& details) {
    if (details.systemError) *details.systemError = failure.cause().errorCode();
    if (details.fileState) *details.fileState = fileStateAfterFailure(failure);
    return KESTRAVON_ERROR_IO;
}

}  // namespace kestravon::lib
