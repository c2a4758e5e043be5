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
    kestravon_file_state* fileState = nullptr;
    kestravon_journal_problem* journalProblem = nullptr;
};

// The status of the exception being handled, with its details filled in. Only call it from a handler.
kestravon_status statusOfCurrentFailure(const FailureDetails& details) noexcept;

// The body returns its status: KESTRAVON_OK, or one that is no failure of the call (a question).
template <class Body>
kestravon_status guardedStatus(const FailureDetails& details, Body&& body) noexcept {
    if (details.badPosition) *details.badPosition = 0;
    if (details.systemError) *details.systemError = 0;
    if (details.badKey) *details.badKey = 0;
    if (details.fileState) *details.fileState = KESTRAVON_FILE_UNCHANGED;
    if (details.journalProblem) *details.journalProblem = KESTRAVON_JOURNAL_NO_PROBLEM;
    try {
        return body();
    } catch (...) {
        return statusOfCurrentFailure(details);
    }
}

template <class Body>
kestravon_status guardedCall(const FailureDetails& details, Body&& body) noexcept {
    return guardedStatus(details, [&] {
        body();
        return KESTRAVON_OK;
    });
}

}  // namespace kestravon::lib
