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

#include "platform/File.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadQuestion.h"
#include "protect/HeadRecovery.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {

struct HeadCommandResult {
    enum class Outcome {
        Completed,  // the new head is on the disk
        Declined,   // a question was answered no; nothing was written
        Recovered,  // an interrupted command was settled instead, as the report says
    };
    Outcome outcome;
    std::optional<RecoveryReport> recovery;
    // The file lay plain after an interrupted run and was protected again with the key given.
    bool protectedAfterRun = false;
};

// direction is Protect or Unprotect (re-keying is runRekeyCommand). A database that an interrupted run left
// plain (see InterruptedRun) is protected again by a protect, with the key given; an unprotect refuses it.
//
// Throws a HeadCommandError, which says what the file holds: MissingKeyError before anything else, then
// NoDatabasePathError, MissingDatabaseError, DatabaseInUseError, DatabaseLockedError, RunInProgressError,
// UnusableJournalError, UnusableRunMarkerError, InterruptedRunError, DatabaseFileError or JournalCreateError
// with the file unchanged, or HeadWriteError, RecoveryError, JournalRemoveError or RunMarkerRemoveError.
HeadCommandResult runHeadCommand(const std::string& path, const DerivedKey& key, HeadDirection direction,
                                 HeadCommandQuestions& questions);

// What a command does with a database that an interrupted run left plain: protects it again with its
// key (the protect itself, or any command given the key before its own work), or refuses it.
enum class RunLeftPlain { ProtectAgain, Refuse };

// For a database opened with openDatabaseForCommand under the path given: settles what an interrupted
// command left beside it (its journal: Recovered) or else, as asked, what an interrupted run left
// (Completed when the file was protected again). Nothing when neither left anything to do. Throws as
// runHeadCommand does.
std::optional<HeadCommandResult> settleFirst(File& database, const std::string& path, const DerivedKey& key,
                                             RunLeftPlain leftPlain, HeadCommandQuestions& questions);

// For a command that only reads the database (check) but was given the key: protects the file again
// first when an interrupted run left it plain, as settleFirst does; nothing when there was nothing to do.
std::optional<HeadCommandResult> protectAfterInterruptedRunOf(const std::string& path, const DerivedKey& key,
                                                              HeadCommandQuestions& questions);

}  // namespace kestravon
