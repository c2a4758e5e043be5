#include "ProgramArguments.h"

namespace kestravon::cli {

// The bytes are the arguments as given, UTF-8 on every system that runs the tool.
std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace kestravon::cli
