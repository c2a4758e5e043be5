#pragma once
// The arguments the tool was started with, as UTF-8 text whatever the system hands to main().
#include <string>
#include <vector>

namespace kestravon::cli {

// Without the program's own name.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace kestravon::cli
