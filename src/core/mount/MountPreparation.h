#pragma once
// Opening a protected database to serve it deciphered (MountedDatabase), with the checks of the unprotect
// command: an interrupted command is settled first and then only that is done, Access's lock file and
// another program's lock are refused, and a key that would not turn the head into a plain Access file is
// questioned. The database stays locked for as long as it is served, so that no command protects,
// unprotects or mounts it meanwhile.
#include <memory>
#include <optional>
#include <string>

#include "mount/MountQuestion.h"
#include "mount/MountedDatabase.h"
#include "protect/HeadRecovery.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {

struct MountPreparation {
    enum class Outcome {
        Ready,      // database holds the file to serve
        Declined,   // a question was answered no
        Recovered,  // an interrupted command was settled instead, as recovery says
    };
    Outcome outcome;
    std::unique_ptr<MountedDatabase> database;
    std::optional<RecoveryReport> recovery;
    std::string folder;        // where the database's name lies, "." for a bare name
    std::string databaseName;  // its name in that folder
    std::string databaseFile;  // the file itself, which that name may lead to through a link
};

// Throws a HeadCommandError, which says what the file holds: MissingKeyError, NoDatabasePathError,
// MissingDatabaseError, DatabaseInUseError, DatabaseLockedError, UnusableJournalError or DatabaseFileError
// with the file unchanged, or RecoveryError or JournalRemoveError.
MountPreparation prepareMount(const std::string& path, const DerivedKey& key, MountQuestions& questions);

}  // namespace kestravon
