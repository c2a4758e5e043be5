#pragma once
// The border between the C interface and the C++ core: every exported function runs its body through
// guardedCall, so that no exception crosses into the caller and every failure becomes a status.
#include <cstddef>

#include "kestravon.h"

namespace kestravon::lib {

// The caller's out-parameters for the details of a failure; any may be null.
struct FailureDetails {
    std::size_t* badPosition = nullptr;
    int* systemError = nullptr;
    int* badKey = nullptr;  // which of two key texts: KESTRAVON_OLD_KEY or KESTRAVON_NEW_KEY
};

// The status of the exception being handled, with its details filled in. Only call it from a handler.
kestravon_status statusOfCurrentFailure(const FailureDetails& details) noexcept;

template <class Body>
kestravon_status guardedCall(const FailureDetails& details, Body&& body) noexcept {
    if (details.badPosition) *details.badPosition = 0;
    if (details.systemError) *details.systemError = 0;
    if (details.badKey) *details.badKey = 0;
    try {
        body();
        return KESTRAVON_OK;
    } catch (...) {
        return statusOfCurrentFailure(details);
    }
}

}  // namespace kestravon::lib
