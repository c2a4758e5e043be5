#pragma once
// The benchmark program started again to do one piece of work in a process of its own.
#include <string>
#include <vector>

namespace kestravon::bench {

struct ProcessResult {
    double seconds;
    double peakMiB;  // the peak resident memory of the command's process
};

// Runs a command through a fresh launcher process, so that the peak memory that the system reports
// for the command is the command's own and not inherited from the benchmark's.
ProcessResult runMeasured(const std::vector<std::string>& command);

// `kestravon_bench --encrypt-file IN OUT BASE64` enciphers IN into OUT with the benchmark key.
std::vector<std::string> encryptFileCommand(const std::string& in, const std::string& out, bool inBase64);

// Runs the work that the arguments ask for; false when they ask for none.
bool runAsWorker(int argc, char** argv, int& exitCode);

}  // namespace kestravon::bench
