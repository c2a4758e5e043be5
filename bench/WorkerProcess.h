#pragma once
// The benchmark program started again to do one piece of work in a fresh process.
#include <string>

namespace kestravon::bench {

inline const std::string kEncryptFileWorker = "--encrypt-file";

// Runs the work that the arguments ask for; nothing when they ask for none.
bool isWorker(int argc, char** argv);
int runWorker(int argc, char** argv);

std::string selfPath();

}  // namespace kestravon::bench
