#pragma once
// The runs that this program is in, which kestravon_unprotect_* began or joined and kestravon_protect_* has
// not left yet: each keeps this program's presence in its database's marker for as long as the program
// lives, so that every other command knows the database to be in use, and the last one out to protect it.
#include <mutex>
#include <optional>
#include <string>

#include "protect/DatabaseRun.h"

namespace kestravon::lib {

// Held by each in-place call from start to end, so that the calls of several threads take turns.
std::unique_lock<std::mutex> inPlaceTurn();

// Only with the turn held.
void keepRun(DatabaseRun run);
// The run of the database under the path, however the path names it, taken out of the program's keeping.
std::optional<DatabaseRun> takeRun(const std::string& path);
// Whether the program is in a run of the database under the path. Throws FileError.
bool holdsRun(const std::string& path);

}  // namespace kestravon::lib
