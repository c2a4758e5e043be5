#pragma once
// Making a system call fail in the real programs that a test starts, where the file-call hook cannot reach:
// for as long as the scope lives, every program started meanwhile loads the system_call_faults library
// (LD_PRELOAD), which fails the call that `failing` names (see system_call_faults.cpp). Linux only.
#include <optional>
#include <string>

namespace kestravon::test {

class [[nodiscard]] SystemCallFailure {
public:
    explicit SystemCallFailure(const std::string& failing);
    SystemCallFailure(const SystemCallFailure&) = delete;
    SystemCallFailure& operator=(const SystemCallFailure&) = delete;
    ~SystemCallFailure();

private:
    struct Variable {
        const char* name;
        std::optional<std::string> previous;
    };
    void set(Variable& variable, const std::string& value);

    Variable preload_{"LD_PRELOAD", {}};
    Variable failing_{"KESTRAVON_FAILING_CALL", {}};
    Variable sanitizer_{"ASAN_OPTIONS", {}};
};

}  // namespace kestravon::test
