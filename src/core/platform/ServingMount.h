#pragma once
// Where a database is mounted by kestravon-cli mount. The mount names the database it serves as its
// source ("kestravon:/data/db.mdb", as mount(8) and /proc/self/mountinfo show it), so that a command that
// the mount's lock on the database refuses can say at which folder it is mounted, and how to unmount it.
// Linux only: elsewhere no folder is mounted.
#include <optional>
#include <string>

namespace kestravon {

// The source that a mount of the database gives: "kestravon:" and the database's path from the root, all
// links followed, with every byte but letters, digits and "/._-" written as %XX (so that neither FUSE's
// options nor the table of mounts read one otherwise). "kestravon" alone where the path cannot be had or
// would be too long for a mount's source.
std::string mountSourceFor(const std::string& database);

// The folder at which a kestravon-cli mount of this database serves it, if any.
std::optional<std::string> mountPointServing(const std::string& database);

}  // namespace kestravon
