/*
 * Records the file-layer calls of an operation through a hook that lets them pass, and builds the
 * hook that answers chosen calls with EIO.
 */
#include "FileCallFaults.h"

#include <cerrno>

namespace kestravon::test {

const char* describe(FailureMode mode) { return mode == FailureMode::OnlyThatCall ? " fails" : " and all after fail"; }

std::vector<FileCall> recordFileCalls(const std::function<void()>& operation) {
    std::vector<FileCall> calls;
    const FileCallHookScope recording([&](FileOperation called, const std::string& path) {
        calls.push_back({called, path});
        return 0;
    });
    operation();
    return calls;
}

int countFileCalls(const std::function<void()>& operation) {
    return static_cast<int>(recordFileCalls(operation).size());
}

FileCallHookScope failCall(int failing, FailureMode mode) {
    return FileCallHookScope([=, seen = 0](FileOperation, const std::string&) mutable {
        ++seen;
        // With failing = 3, calls 1 and 2 pass and call 3 fails; call 4 passes under OnlyThatCall
        // and fails otherwise.
        const bool fails = mode == FailureMode::OnlyThatCall ? seen == failing : seen >= failing;
        return fails ? EIO : 0;
    });
}

}  // namespace kestravon::test
