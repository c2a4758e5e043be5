#include "GuardedCall.h"

#include <new>
#include <variant>

#include "CommandStatus.h"
#include "Refusal.h"
#include "platform/FileError.h"
#include "protect/RekeyError.h"
#include "protect/key/HexKeyToString.h"

namespace kestravon::lib {
namespace {

kestravon_status keyTextStatus(const KeyTextError& failure, const FailureDetails& details) {
    if (details.badPosition) *details.badPosition = failure.position();
    return failure.badUnit() ? KESTRAVON_ERROR_KEY_TEXT_NOT_HEX : KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT;
}

kestravon_status forKey(int key, kestravon_status status, const FailureDetails& details) {
    if (details.badKey) *details.badKey = key;
    return status;
}

kestravon_status rekeyKeyStatus(const RekeyKeyError& failure, const FailureDetails& details) {
    const int key = failure.key() == RekeyKey::Old ? KESTRAVON_OLD_KEY : KESTRAVON_NEW_KEY;
    const auto* keyText = std::get_if<KeyTextError>(&failure.cause());
    return forKey(key, keyText ? keyTextStatus(*keyText, details) : KESTRAVON_ERROR_KEY_EMPTY, details);
}

kestravon_status statusOf(const HeadCommandError& failure, const FailureDetails& details) {
    // Each kind belongs to exactly one class of failure.
    using Kind = HeadCommandError::Kind;
    switch (failure.kind()) {
        case Kind::MissingKey: return KESTRAVON_ERROR_KEY_EMPTY;
        case Kind::KeyText: return keyTextStatus(static_cast<const KeyTextError&>(failure), details);
        case Kind::RekeyKey: return rekeyKeyStatus(static_cast<const RekeyKeyError&>(failure), details);
        case Kind::WeakNewKey: return forKey(KESTRAVON_NEW_KEY, KESTRAVON_ERROR_WEAK_NEW_KEY, details);
        case Kind::SameKey: return forKey(KESTRAVON_NEW_KEY, KESTRAVON_ERROR_SAME_KEY, details);
        case Kind::NoDatabasePath: return KESTRAVON_ERROR_INVALID_ARGUMENT;
        case Kind::MissingDatabase:
        case Kind::ReplacedDatabase: return KESTRAVON_ERROR_INPUT_MISSING;
        case Kind::DatabaseInUse: return KESTRAVON_ERROR_DATABASE_OPEN;
        case Kind::DatabaseLocked: return KESTRAVON_ERROR_DATABASE_LOCKED;
        case Kind::RunInProgress: return KESTRAVON_ERROR_RUN_IN_PROGRESS;
        case Kind::RunKeyMismatch: return KESTRAVON_ERROR_RUN_KEY_MISMATCH;
        case Kind::InterruptedRun:
            return interruptedRunStatus(static_cast<const InterruptedRunError&>(failure), details);
        case Kind::UnusableJournal:
            return unusableJournalStatus(static_cast<const UnusableJournalError&>(failure), details);
        case Kind::UnusableRunMarker:
            return unusableRunMarkerStatus(static_cast<const UnusableRunMarkerError&>(failure), details);
        case Kind::TooShortToRekey: return KESTRAVON_ERROR_INPUT_TOO_SHORT;
        case Kind::DatabaseFile:
        case Kind::JournalCreate:
        case Kind::HeadWrite:
        case Kind::Recovery:
        case Kind::JournalRemove:
        case Kind::RunMarkerCreate:
        case Kind::RunMarkerRemove: return commandFileStatus(static_cast<const CommandFileError&>(failure), details);
    }
    return KESTRAVON_ERROR_INTERNAL;
}

}  // namespace

kestravon_status statusOfCurrentFailure(const FailureDetails& details) noexcept {
    try {
        throw;
    } catch (const Refusal& refusal) {
        if (details.badPosition) *details.badPosition = refusal.position();
        return forKey(refusal.key(), refusal.status(), details);
    } catch (const HeadCommandError& failure) {
        return statusOf(failure, details);
    } catch (const FileError& failure) {
        if (details.systemError) *details.systemError = failure.errorCode();
        return KESTRAVON_ERROR_IO;
    } catch (const std::bad_alloc&) {
        return KESTRAVON_ERROR_OUT_OF_MEMORY;
    } catch (...) {
        return KESTRAVON_ERROR_INTERNAL;
    }
}

}  // namespace kestravon::lib
