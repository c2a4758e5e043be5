/*
 * Finds or creates the second account, then runs an action under it in a forked child. Creation is
 * settled by looking the name up again, so the ids come from the user database whichever process
 * made the account. The action's result travels back as the child's exit status.
 */
#include "SecondUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "ProcessRun.h"

namespace kestravon::test {
namespace {

constexpr const char* kUserName = "kvjournal";
constexpr int kUserExists = 9;  // useradd's exit status when another test made the user meanwhile

std::optional<SecondUser> existingUser() {
    const passwd* entry = ::getpwnam(kUserName);
    if (entry == nullptr) return std::nullopt;
    return SecondUser{entry->pw_uid, entry->pw_gid};
}

}  // namespace

std::optional<SecondUser> secondUser(std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "only root can act as a second user";
        return std::nullopt;
    }
    if (auto user = existingUser()) return user;
    const ProcessResult made = runProcess("/usr/sbin/useradd", {"--system", "--no-create-home", "--user-group",
                                                                "--shell", "/usr/sbin/nologin", kUserName});
    if (made.exitCode != 0 && made.exitCode != kUserExists) {
        whyNot = "cannot create the user " + std::string(kUserName) + ": " + made.errors;
        return std::nullopt;
    }
    if (auto user = existingUser()) return user;
    whyNot = "the user " + std::string(kUserName) + " cannot be found after creating it";
    return std::nullopt;
}

int runAsSecondUser(const SecondUser& user, const std::function<int()>& action) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(126);
        ::_exit(action());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // 126 is reserved for a failed switch, and a status keeps only eight bits: an action returning
    // 256 would arrive as 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 126) return -1;
    return WEXITSTATUS(status);
}

}  // namespace kestravon::test
