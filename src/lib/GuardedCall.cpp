#include "GuardedCall.h"

#include <new>
#include <variant>

#include "CommandStatus.h"
#include "Refusal.h"
#include "platform/FileError.h"
#include "protect/HexKeyToString.h"
#include "protect/RekeyError.h"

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

}  // namespace

kestravon_status statusOfCurrentFailure(const FailureDetails& details) noexcept {
    try {
        throw;
    } catch (const Refusal& refusal) {
        if (details.badPosition) *details.badPosition = refusal.position();
        return forKey(refusal.key(), refusal.status(), details);
    } catch (const KeyTextError& failure) {
        return keyTextStatus(failure, details);
    } catch (const RekeyKeyError& failure) {
        const int key = failure.key() == RekeyKey::Old ? KESTRAVON_OLD_KEY : KESTRAVON_NEW_KEY;
        const auto* keyText = std::get_if<KeyTextError>(&failure.cause());
        return forKey(key, keyText ? keyTextStatus(*keyText, details) : KESTRAVON_ERROR_KEY_EMPTY, details);
    } catch (const WeakNewKeyError&) {
        return forKey(KESTRAVON_NEW_KEY, KESTRAVON_ERROR_WEAK_NEW_KEY, details);
    } catch (const SameKeyError&) {
        return forKey(KESTRAVON_NEW_KEY, KESTRAVON_ERROR_SAME_KEY, details);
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
