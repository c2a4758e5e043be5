#include "CommandFailure.h"

#include "Console.h"
#include "protect/FailureText.h"
#include "protect/HeadCommandError.h"
#include "protect/RekeyError.h"

namespace kestravon::cli {
namespace {

bool isSafetyRefusal(const std::exception& failure) {
    return dynamic_cast<const DatabaseInUseError*>(&failure) != nullptr ||
           dynamic_cast<const DatabaseLockedError*>(&failure) != nullptr ||
           dynamic_cast<const UnusableJournalError*>(&failure) != nullptr ||
           dynamic_cast<const WeakNewKeyError*>(&failure) != nullptr ||
           dynamic_cast<const SameKeyError*>(&failure) != nullptr ||
           dynamic_cast<const TooShortToRekeyError*>(&failure) != nullptr ||
           dynamic_cast<const RunInProgressError*>(&failure) != nullptr ||
           dynamic_cast<const InterruptedRunError*>(&failure) != nullptr ||
           dynamic_cast<const UnusableRunMarkerError*>(&failure) != nullptr;
}

}  // namespace

ExitStatus reportCommandFailure(const std::exception& failure) {
    printError(headCommandFailureText(failure) + "\n");
    return isSafetyRefusal(failure) ? ExitStatus::Refused : ExitStatus::Failure;
}

}  // namespace kestravon::cli
