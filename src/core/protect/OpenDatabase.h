#pragma once
// Opening a database for a command that may change it: only an existing file, not while Access has it
// open or a run keeps it plain for a program, and with an exclusive lock that lasts as long as the
// returned File is open.
#include <string>

#include "platform/File.h"

namespace kestravon {

// The path of the database file itself for a command's path (through a symbolic link, the file it leads
// to), beside which its journal and marker lie. Throws NoDatabasePathError, MissingDatabaseError or
// DatabaseFileError.
std::string databaseFileFor(const std::string& path);

// Throws NoDatabasePathError, MissingDatabaseError, DatabaseInUseError, DatabaseLockedError,
// RunInProgressError, UnusableRunMarkerError or DatabaseFileError; nothing is changed in any of these cases.
// A path that is a symbolic link opens the file it leads to, under that file's own path (File::path),
// beside which its journal and marker lie; the lock files of Access count beside either name.
File openDatabaseForCommand(const std::string& path);

// The same for the end of a run by the last program in it, which the run's marker does not refuse, under
// the name of the database file itself as the run began with it (databaseFile), which is never followed:
// a program that may write the folder could have put a symbolic link there, which the run must not
// protect through. Whether Access still has the database open is for the run to tell (AccessFile.h).
// Throws ReplacedDatabaseError for a link or anything that is no ordinary file, MissingDatabaseError when
// nothing stands there, DatabaseLockedError or DatabaseFileError.
File openDatabaseAtItsRunsEnd(const std::string& path, const std::string& databaseFile);

}  // namespace kestravon
