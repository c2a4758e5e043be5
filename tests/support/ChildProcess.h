#pragma once
// Running a test helper as a separate process, and a helper ending itself the way a crash or a kill
// ends a process: at once, with nothing flushed or cleaned up by the program.
#include <string>
#include <vector>

namespace kestravon::test {

struct ChildOutcome {
    bool killed = false;  // ended by killThisProcess (or, on POSIX systems, by SIGKILL)
    int exitCode = -1;    // when it ended by itself
    std::string output;   // what it wrote to its standard output
};

// Starts the program with these arguments and waits for it to end.
ChildOutcome runChild(const std::string& program, const std::vector<std::string>& arguments);

[[noreturn]] void killThisProcess();

}  // namespace kestravon::test
