#pragma once
// A second user for the tests that show what another user can and cannot do to a database, when the
// tests run as root (as CI runs them): "kvjournal", created on first use. POSIX systems only.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace kestravon::test {

struct SecondUser {
    uid_t uid;
    gid_t gid;
};

// The user, or nothing with the reason in whyNot: not running as root, or no user can be made here.
std::optional<SecondUser> secondUser(std::string& whyNot);

// Runs the action in a child process as that user and returns its result (-1 when the child could not
// become the user or did not end by itself).
int runAsSecondUser(const SecondUser& user, const std::function<int()>& action);

}  // namespace kestravon::test
