#pragma once
// The statuses of what a protect, unprotect, rekey or recovery in place can meet, with what became of the file.
#include "GuardedCall.h"
#include "kestravon.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadRecovery.h"

namespace kestravon::lib {

// The file as settling a journal left it.
kestravon_file_state fileStateAfter(const RecoveryReport& report);

// The statuses of the refusals that come with their details.
kestravon_status unusableJournalStatus(const UnusableJournalError& failure, const FailureDetails& details);
kestravon_status unusableRunMarkerStatus(const UnusableRunMarkerError& failure, const FailureDetails& details);
kestravon_status interruptedRunStatus(const InterruptedRunError& failure, const FailureDetails& details);

// A failure of the file layer with which a command stopped: its system error and what the file then holds.
kestravon_status commandFileStatus(const CommandFileError& failure, const FailureDetails& details);

}  // namespace kestravon::lib
