#include "GuardedCall.h"

#include <new>

#include "CommandStatus.h"
#include "Refusal.h"
#include "platform/FileError.h"
#include "protect/HexKeyToString.h"

namespace kestravon::lib {

kestravon_status statusOfCurrentFailure(const FailureDetails& details) noexcept {
    try {
        throw;
    } catch (const Refusal& refusal) {
        if (details.badPosition) *details.badPosition = refusal.position();
        return refusal.status();
    } catch (const KeyTextError& failure) {
        if (details.badPosition) *details.badPosition = failure.position();
        return failure.badUnit() ? KESTRAVON_ERROR_KEY_TEXT_NOT_HEX : KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT;
    } catch (const FileError& failure) {
        if (details.systemError) *details.systemError = failure.errorCode();
        return KESTRAVON_ERROR_IO;
    } catch (const std::bad_alloc&) {
        return KESTRAVON_ERROR_OUT_OF_MEMORY;
    } catch (const std::exception& failure) {
        return statusOfCommandFailure(failure, details);
    } catch (...) {
        return KESTRAVON_ERROR_INTERNAL;
    }
}

}  // namespace kestravon::lib
