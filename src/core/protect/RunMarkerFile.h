#pragma once
// The marker of a run beside its database, and its life there (its names are in CompanionFiles). Like
// the journal, it is written under its unfinished name, made durable and only then renamed into place,
// so that a marker under its own name is always complete; one that was never renamed belongs to a run
// that stopped before touching the database and only goes.
//
// The run holds its marker (File::createNewHeld) from its writing to its removal, and shares it with the
// program it starts, so that the marker counts as held for as long as either of them lives: a marker
// that nobody holds is one of an interrupted run. Every function but runMarkerHeld and runMarkerBeside
// expects the caller to hold the database's exclusive lock.
#include <optional>
#include <string>

#include "platform/File.h"
#include "protect/CompanionFiles.h"
#include "protect/RunMarker.h"

namespace kestravon {

// Writes the marker durably, folder included, in place of any marker there, and gives it back held.
// Throws RunMarkerCreateError; a marker that could not be made durable stays, and the caller decides.
File writeRunMarker(const std::string& databasePath, const RunMarker& marker);

// Whether a run that still goes on holds the marker beside the database; false when there is none.
// Throws UnusableRunMarkerError for a marker that is no ordinary file of its own, or FileError.
bool runMarkerHeld(const std::string& databasePath);

// Nothing when there is no marker. Throws UnusableRunMarkerError for one that is not exactly a marker of
// this format, is not an ordinary file of its own, or belongs to a user who is neither the database's
// owner nor the running user; FileError when it cannot be read.
std::optional<RunMarker> readRunMarker(File& database);

// Removes the marker, if it is there, durably: the folder is flushed, so that a marker which a crash brings
// back always has the journal of the command that removed it beside it. Throws FileError.
void removeRunMarker(const std::string& databasePath);

// A marker that was never renamed into place only goes. Throws FileError.
void removeUnfinishedRunMarker(const std::string& databasePath);

// Whether anything stands under the marker's name beside the database; throws FileError when that cannot
// be told.
bool runMarkerBeside(const std::string& databasePath);

}  // namespace kestravon
