#pragma once
// Protecting or unprotecting a database file in place: read the head, cipher it in memory, ask what needs
// asking, journal the original head, write the new head completely and make it durable, drop the journal.
// The file keeps its other bytes, its identity and permissions; a file shorter than the head grows to the
// head's size.
//
// A command either completes or leaves the file as it was. An interruption at any point (a failed call,
// a crash, a power cut) is settled from the journal by the next command on the same file, which then does
// only that: the user learns what happened before anything else is done.
#include <optional>
#include <string>

#include "protect/DerivedKey.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadQuestion.h"
#include "protect/HeadRecovery.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

struct HeadCommandResult {
    enum class Outcome {
        Completed,  // the new head is on the disk
        Declined,   // a question was answered no; nothing was written
        Recovered,  // an interrupted command was settled instead, as the report says
    };
    Outcome outcome;
    std::optional<RecoveryReport> recovery;
};

// direction is Protect or Unprotect (re-keying is runRekeyCommand). Throws a HeadCommandError, which says
// what the file holds: MissingKeyError before anything else, then NoDatabasePathError, MissingDatabaseError,
// DatabaseInUseError, DatabaseLockedError, UnusableJournalError, DatabaseFileError or JournalCreateError with
// the file unchanged, or HeadWriteError, RecoveryError or JournalRemoveError.
HeadCommandResult runHeadCommand(const std::string& path, const DerivedKey& key, HeadDirection direction,
                                 HeadCommandQuestions& questions);

}  // namespace kestravon
