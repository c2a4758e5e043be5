/*
 * Forks and executes a helper, gathers its standard output through a pipe until the stream ends,
 * then reaps it and translates the wait status into a ChildOutcome. killThisProcess is the
 * helper's side of the agreement: it dies by SIGKILL, the one signal that runChild reports as
 * killed.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "ChildProcess.h"

namespace kestravon::test {

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ChildOutcome outcome;
    char buffer[256];
    // The output is read to its end before waiting, since a child that has filled the pipe would
    // block and never exit.
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) outcome.output.append(buffer, count);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // After a signal exitCode keeps its -1; 127 also stands for a program that could not be
    // executed.
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

// SIGKILL cannot be caught, so no handler, destructor or stream flush runs.
void killThisProcess() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);  // not reached
}

}  // namespace kestravon::test
