/*
 * Runs a program beside the test with fork and exec, and keeps its pid until the child has been
 * reaped. A child can be reaped only once, so ended() and wait() store the status in ended_ and
 * exitStatus_, and later calls answer from there. kill() builds on both, and the destructor and
 * move assignment go through release(), which kills whatever still runs.
 */
#include "StartedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace kestravon::test {
namespace {

int exitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

StartedProcess::StartedProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& outputFile) {
    // Filled before the fork, so the child allocates no memory between fork and exec; another
    // thread might have held the allocator's lock at the fork.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot start " + program);
    if (child == 0) {
        if (!outputFile.empty()) {
            const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            // Failures past the fork show only as exit statuses: 126 when the output file cannot
            // be opened, 127 when exec fails.
            if (output < 0) ::_exit(126);
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    process_ = child;
}

StartedProcess::~StartedProcess() { release(); }

StartedProcess::StartedProcess(StartedProcess&& other) noexcept
    : process_(std::exchange(other.process_, -1)), ended_(other.ended_), exitStatus_(other.exitStatus_) {}

StartedProcess& StartedProcess::operator=(StartedProcess&& other) noexcept {
    if (this != &other) {
        // The process held so far is killed and reaped before its pid is overwritten; otherwise
        // nothing could wait for it any more.
        release();
        process_ = std::exchange(other.process_, -1);
        ended_ = other.ended_;
        exitStatus_ = other.exitStatus_;
    }
    return *this;
}

bool StartedProcess::ended() {
    if (ended_) return true;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs.
    if (::waitpid(process_, &status, WNOHANG) != process_) return false;
    ended_ = true;
    exitStatus_ = exitStatusOf(status);
    return true;
}

int StartedProcess::wait() {
    if (!ended_) {
        int status = 0;
        while (::waitpid(process_, &status, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
        exitStatus_ = exitStatusOf(status);
    }
    return exitStatus_;
}

void StartedProcess::kill() {
    // No signal goes to a child already reaped, since the system may have given its pid to another
    // process.
    if (!ended()) ::kill(process_, SIGKILL);
    wait();
}

void StartedProcess::release() noexcept {
    if (process_ < 0) return;
    kill();
    process_ = -1;
}

}  // namespace kestravon::test
