#pragma once
// The one way a head command changes a database: the original head and length journaled beside it and made
// durable, the new head written completely and flushed, the journal removed. Until the journal is gone,
// an interruption at any point is settled from it by the next command (see HeadRecovery).
#include <functional>

#include "platform/File.h"
#include "protect/DatabaseHead.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

// For a database opened with openDatabaseForCommand, whose head as read is `original`. onceDurable runs
// when the new head is on the disk and before the journal goes, for what must go before it (the marker of
// a run); when it throws, the journal stays and so does its failure. Throws JournalCreateError or
// DatabaseFileError with the database untouched, HeadWriteError or JournalRemoveError, which say what the
// database holds.
void writeHeadJournaled(File& database, HeadDirection direction, const DatabaseHead& original,
                        const ProtectedHead& newHead, const std::function<void()>& onceDurable = {});

}  // namespace kestravon
