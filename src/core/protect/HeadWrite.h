#pragma once
// Writing a command's new head in place, crash-safe: the journal first, durable; then the head, completely
// and flushed; then the journal goes. A failed head write puts the original head back.
#include <functional>

#include "platform/File.h"
#include "protect/DatabaseHead.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

// onceDurable runs when the new head is on the disk and before the journal goes, for what must go before
// it (the marker of a run); when it throws, the journal stays and so does its failure. Throws
// JournalCreateError with the file unchanged; HeadWriteError or JournalRemoveError, which say what the
// file holds.
void writeHeadJournaled(File& database, HeadDirection direction, const DatabaseHead& original,
                        const ProtectedHead& newHead, const std::function<void()>& onceDurable = {});

}  // namespace kestravon
