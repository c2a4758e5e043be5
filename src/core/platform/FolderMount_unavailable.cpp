// Where the system has no FUSE, no folder is served.
#include "platform/FolderMount.h"

namespace kestravon {

void serveFolder(const FolderMountRequest&) { throw FolderMountError("FUSE is not available on this system"); }

}  // namespace kestravon
