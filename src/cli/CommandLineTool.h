#pragma once
// kestravon-cli as a whole: picks the command, answers --help and --version, parses the command's part
// of the command line, runs it and gives the exit status.
#include <string>
#include <vector>

namespace kestravon::cli {

// The arguments after the program's name.
int runCommandLine(const std::vector<std::string>& arguments);

}  // namespace kestravon::cli
