#pragma once
// What the database's head is beside the journal written for it, told piece by piece (see HeadPiece): a
// disk writes each 512-byte sector whole, so an interrupted head write leaves every piece either as it
// was or new. A piece that is neither was written by something else since, and then the journal is not
// the record of this head any more.
#include "protect/DatabaseHead.h"
#include "protect/HeadJournal.h"

namespace kestravon {

enum class HeadState {
    Original,  // exactly as before the command, length included
    New,       // exactly as the completed command leaves it
    Torn,      // every piece as before or new, some of each (or the file grown part way)
    Changed,   // some piece is neither: the file was changed since the journal was written
};

// For a head whose length fits the journal: at least the original length and at most what writing the
// new head can have grown it to. "As before" for a piece beyond the original length means absent or
// zero bytes, which is what a file system shows of a region it has allocated but not written yet.
HeadState headStateFor(const HeadJournal& journal, const DatabaseHead& head);

}  // namespace kestravon
