#include "SystemCallFaults.h"

#include <cstdlib>

namespace kestravon::test {

SystemCallFailure::SystemCallFailure(const std::string& failing) {
    set(preload_, KESTRAVON_SYSTEM_CALL_FAULTS);
    set(failing_, failing);
    // The sanitizers' run time wants to be the first library of a program; the preloaded one comes before it.
    set(sanitizer_, (sanitizer_.previous ? *sanitizer_.previous + ":" : std::string()) + "verify_asan_link_order=0");
}

SystemCallFailure::~SystemCallFailure() {
    for (Variable* variable : {&preload_, &failing_, &sanitizer_}) {
        if (variable->previous) {
            ::setenv(variable->name, variable->previous->c_str(), 1);
        } else {
            ::unsetenv(variable->name);
        }
    }
}

void SystemCallFailure::set(Variable& variable, const std::string& value) {
    if (const char* previous = std::getenv(variable.name)) variable.previous = previous;
    ::setenv(variable.name, value.c_str(), 1);
}

}  // namespace kestravon::test
