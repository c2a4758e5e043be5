#pragma once
// Telling the user why a command on a database did not complete, and the exit status that goes with it.
#include "ExitStatus.h"
#include "protect/HeadCommandError.h"

namespace kestravon::cli {

// Refused for the refusals of the safety checks (Access's lock file, the database held by another
// program or kept plain by a run, an unusable journal or marker, a file that an interrupted run left
// plain, a new key that is weak or the old one, a file too short to be protected), Failure for everything
// else. Prints the reason on standard error.
ExitStatus reportCommandFailure(const HeadCommandError& failure);

}  // namespace kestravon::cli
