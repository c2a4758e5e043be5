// Code that reaches for a header of protect/: built once as a room below protect, where it must not
// compile, and once as mount, which lies above protect and may.
#include "protect/ProtectedHead.h"

int headSizeSeenFromAnotherRoom() { return static_cast<int>(kestravon::kProtectedHeadSize); }
