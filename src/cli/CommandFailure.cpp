#include "CommandFailure.h"

#include "Console.h"
#include "ToolLanguage.h"
#include "protect/FailureText.h"

namespace kestravon::cli {
namespace {

ExitStatus exitStatusOf(HeadCommandError::Kind kind) {
    using Kind = HeadCommandError::Kind;
    switch (kind) {
        case Kind::DatabaseInUse:
        case Kind::DatabaseLocked:
        case Kind::UnusableJournal:
        case Kind::WeakNewKey:
        case Kind::SameKey:
        case Kind::TooShortToRekey:
        case Kind::RunInProgress:
        case Kind::RunKeyMismatch:
        case Kind::InterruptedRun:
        case Kind::UnusableRunMarker:
        case Kind::ReplacedDatabase: return ExitStatus::Refused;
        case Kind::MissingKey:
        case Kind::KeyText:
        case Kind::RekeyKey:
        case Kind::NoDatabasePath:
        case Kind::MissingDatabase:
        case Kind::DatabaseFile:
        case Kind::JournalCreate:
        case Kind::HeadWrite:
        case Kind::Recovery:
        case Kind::JournalRemove:
        case Kind::RunMarkerCreate:
        case Kind::RunMarkerRemove: return ExitStatus::Failure;
    }
    return ExitStatus::Failure;
}

}  // namespace

ExitStatus reportCommandFailure(const HeadCommandError& failure) {
    printError(headCommandFailureText(failure, toolLanguage()) + "\n");
    return exitStatusOf(failure.kind());
}

}  // namespace kestravon::cli
