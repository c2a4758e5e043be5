#include "GuardedCall.h"

#include <new>

#include "Refusal.h"
#include "platform/FileError.h"
#include "protect/HexKeyToString.h"

namespace kestravon::lib {
namespace {

kestravon_status statusOf(const HeadCommandError& failure, const FailureDetails& details) {
    using Kind = HeadCommandError::Kind;
    switch (failure.kind()) {
        case Kind::MissingKey: return KESTRAVON_ERROR_KEY_EMPTY;
        case Kind::KeyText: {
            const auto& keyError = static_cast<const KeyTextError&>(failure);
            if (details.badPosition) *details.badPosition = keyError.position();
            return keyError.badUnit() ? KESTRAVON_ERROR_KEY_TEXT_NOT_HEX : KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT;
        }
        // Only a command that changes a database in place meets these, and the library runs none yet.
        case Kind::NoDatabasePath:
        case Kind::MissingDatabase:
        case Kind::DatabaseInUse:
        case Kind::DatabaseLocked:
        case Kind::UnusableJournal:
        case Kind::DatabaseFile:
        case Kind::JournalCreate:
        case Kind::HeadWrite:
        case Kind::Recovery:
        case Kind::JournalRemove: return KESTRAVON_ERROR_INTERNAL;
    }
    return KESTRAVON_ERROR_INTERNAL;
}

}  // namespace

kestravon_status statusOfCurrentFailure(const FailureDetails& details) noexcept {
    try {
        throw;
    } catch (const Refusal& refusal) {
        if (details.badPosition) *details.badPosition = refusal.position();
        return refusal.status();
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
