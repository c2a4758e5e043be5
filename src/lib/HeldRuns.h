#pragma once
// The runs that kestravon_unprotect_* began in this program and kestravon_protect_* has not ended yet:
// each keeps its database's marker held for as long as the program lives, so that every other command
// knows the database to be in use, and one that this program left when it ended to lie plain.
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

}  // namespace kestravon::lib
