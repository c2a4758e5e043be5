#pragma once
// Settling a protect, unprotect or re-key command that was interrupted, from the journal it left beside the
// database: when the new head is already complete the journal just goes; otherwise the original head and
// length are put back first. Either way the database ends up exactly as before the command or exactly as
// the completed command leaves it.
//
// Only a journal that is provably the record of this file's own interrupted write is applied: it must be
// the file the journal names (device and file number), of a length the command can have left, and each
// 512-byte sector of its head must be either the original or the new one. Anything else (an edited file,
// a restored backup, another file's journal) is refused with nothing changed and the journal kept.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/File.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

enum class RecoveryOutcome { Finished, RolledBack };

struct RecoveryReport {
    HeadDirection interrupted;
    RecoveryOutcome outcome;
};

// Whether settling left the file protected: an interrupted protect finished, an interrupted unprotect
// undone, or either of a re-keying. Else it is plain (as before a protect, or after an unprotect).
bool leavesProtected(const RecoveryReport& report);

// For a database opened with openDatabaseForCommand: nothing when it has no journal. Throws
// UnusableJournalError or DatabaseFileError with nothing changed, RecoveryError when putting the original
// head back failed (the journal stays for another attempt), or JournalRemoveError once the head is settled.
std::optional<RecoveryReport> settleInterruptedJournal(File& database);

// The same, and then what an interrupted run left (see InterruptedRun): a database that lies plain
// because of it is refused with InterruptedRunError, since only a command given the key may settle that.
std::optional<RecoveryReport> recoverInterruptedCommand(File& database);

// Opens and locks the database, then recovers as above.
std::optional<RecoveryReport> recoverDatabase(const std::string& path);

// Writes the original head back, gives the file its original length and flushes. Throws FileError.
void putBackOriginalHead(File& database, std::span<const std::uint8_t> originalHead, std::uint64_t originalLength);

}  // namespace kestravon
