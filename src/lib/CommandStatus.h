#pragma once
// The statuses of what a protect, unprotect or recovery in place can meet, with what became of the file.
#include <exception>

#include "GuardedCall.h"
#include "kestravon.h"
#include "protect/HeadRecovery.h"

namespace kestravon::lib {

// The file as settling a journal left it.
kestravon_file_state fileStateAfter(const RecoveryReport& report);

// The status of a failure of a head command (the refusals of its checks, a failure of the file layer
// with what the file then holds); KESTRAVON_ERROR_INTERNAL for anything else.
kestravon_status statusOfCommandFailure(const std::exception& failure, const FailureDetails& details) noexcept;

}  // namespace kestravon::lib
