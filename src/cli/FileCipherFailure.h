#pragma once
// Why encrypt-file or decrypt-file wrote nothing: one text per cause, naming the files as the user gave
// them (never the temporary file, which is gone by then), and the exit status that goes with it.
#include "ExitStatus.h"
#include "cipher/FileCiphering.h"

namespace kestravon::cli {

// Refused for an output that exists and may not be replaced, Failure for everything else. Prints the reason
// on standard error.
ExitStatus reportFileCipherFailure(const FileCipherJob& job, const FileCipherError& failure);

}  // namespace kestravon::cli
