#pragma once
// The marker of a run beside its database, and its life there (its names are in CompanionFiles). Like
// the journal, it is written under its unfinished name, made durable and only then renamed into place,
// so that a marker under its own name is always complete; one that was never renamed belongs to a run
// that stopped before touching the database and only goes.
//
// Every program in the run holds its presence in the marker (RunPresence) from its joining to its
// leaving, and the program that `run` starts keeps the tool's, so that the marker counts as held for as
// long as any of them lives: a marker that nobody holds is one of a run that nobody is in any more. Every
// function but runMarkerHeld and the ones that look whether a marker is there expects the caller to hold
// the database's exclusive lock.
#include <optional>
#include <string>

#include "platform/File.h"
#include "protect/CompanionFiles.h"
#include "protect/RunMarker.h"
#include "protect/RunPresence.h"

namespace kestravon {

// Writes the marker durably, folder included, in place of any marker there, with the database's access
// rules (so that whoever may work with the database may join the run), and gives back the presence in it
// of the program that writes it, the gate held. Throws RunMarkerCreateError; a marker that could not be
// made durable stays, and the caller decides.
RunPresence writeRunMarker(File& database, const RunMarker& marker);

// Whether anybody is in the run of the marker beside the database; false when there is none. Throws
// UnusableRunMarkerError for a marker that is no ordinary file of its own, or FileError.
bool runMarkerHeld(const std::string& databasePath);

// Nothing when there is no marker. Throws UnusableRunMarkerError for one that is not exactly a marker of
// either format, is not an ordinary file of its own, or belongs to a user who is neither the database's
// owner nor the running user and lies beside a file that does not look like a plain Access database (the
// marker of a run that another user of a shared database began says that the database lies plain, which
// can then do no harm); FileError when it cannot be read.
std::optional<RunMarker> readRunMarker(File& database);

// Removes the marker, if it is there, durably: the folder is flushed, so that a marker which a crash brings
// back always has the journal of the command that removed it beside it. Throws FileError.
void removeRunMarker(const std::string& databasePath);

// A marker that was never renamed into place only goes. Throws FileError.
void removeUnfinishedRunMarker(const std::string& databasePath);

// Whether anything stands under the marker's name beside the database; throws FileError when that cannot
// be told.
bool runMarkerBeside(const std::string& databasePath);
// The same, or under the name of a marker that is being written.
bool runMarkerOrUnfinishedBeside(const std::string& databasePath);

}  // namespace kestravon
