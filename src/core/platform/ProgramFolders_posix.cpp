/*
 * Returns an empty list, so callers get no system folders to compare with.
 */
#include "platform/ProgramFolders.h"

namespace kestravon {

std::vector<std::string> systemProgramFolders() { return {}; }

}  // namespace kestravon
