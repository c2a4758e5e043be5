/*
 * Runs a program in a child process, either on three pipes or on a pseudo-terminal, and collects
 * what it writes until the streams end or a minute has passed. One poll loop serves each kind of
 * run, so that reading and writing take turns and neither side is left waiting for the other. A
 * program that overruns the deadline is killed first and then waited for. The exit status is
 * collected last, after the parent has closed its own ends.
 */
#include "ProcessRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace kestravon::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLongestRun = std::chrono::minutes(1);

// Never negative, because poll takes a negative timeout as no limit; zero makes it return at once.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Runs in the child and never returns to the test's code. An ignored SIGPIPE would survive execv,
// so the default is put back; otherwise the program would not be ended by writing to a closed
// pipe.
[[noreturn]] void execute(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// A program that exits with 3 gives 3; one killed at the deadline gives -1.
int waitForExit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads what is there; false at the end of the stream (or, for a terminal, once its other side closed).
bool readInto(int descriptor, std::string& text) {
    char buffer[4096];
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
        return true;
    }
    // An interrupted or empty read leaves the stream open for another try. A read of zero bytes or
    // any other error ends it.
    return count < 0 && (errno == EINTR || errno == EAGAIN);
}

void typeInto(int terminal, const std::string& text) {
    // The terminal may take only part of the text, so each write goes on from what is done.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t count = ::write(terminal, text.data() + done, text.size() - done);
        if (count < 0 && errno != EINTR) throw std::runtime_error("cannot type on the terminal");
        if (count > 0) done += static_cast<std::size_t>(count);
    }
}

void makePipe(int ends[2]) {
    // The copies that dup2 makes do not carry this flag, so the program keeps only its three
    // standard streams. If it also held the writing end of its own input, it would never see that
    // input end.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, OutputReader outputReader) {
    // A program that exits without reading its input must not end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        ::setsid();  // no controlling terminal
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        execute(program, arguments);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);

    ProcessResult result;
    std::size_t written = 0;
    int inputEnd = in[1];
    // Closing at once gives the program the end of its input straight away.
    if (input.empty()) {
        ::close(inputEnd);
        inputEnd = -1;
    }
    bool outputOpen = outputReader == OutputReader::Reads, errorsOpen = true;
    // From here on out[0] is no longer ours, which is why the close after the loop asks about
    // outputReader again.
    if (!outputOpen) ::close(out[0]);
    const auto deadline = Clock::now() + kLongestRun;
    // Ends when both streams have ended, not when the program exits; input not yet sent by then is
    // dropped.
    while (outputOpen || errorsOpen) {
        // poll skips negative descriptors and reports nothing for them, so each stream keeps its
        // place in the array after it has closed.
        pollfd watched[3] = {
            {outputOpen ? out[0] : -1, POLLIN, 0}, {errorsOpen ? err[0] : -1, POLLIN, 0}, {inputEnd, POLLOUT, 0}};
        // Only zero means the time is up. An interrupted poll returns -1 and leaves revents at
        // zero, so the loop simply goes round again.
        if (::poll(watched, 3, millisecondsLeft(deadline)) == 0) {
            ::kill(child, SIGKILL);
            break;
        }
        // Any event counts, not just POLLIN, since the end of a pipe can be reported by POLLHUP
        // alone.
        if (watched[0].revents != 0) outputOpen = readInto(out[0], result.output);
        if (watched[1].revents != 0) errorsOpen = readInto(err[0], result.errors);
        if (inputEnd >= 0 && watched[2].revents != 0) {
            // This end does not block, so a program that writes much before it reads cannot lock
            // up both sides. A partial write moves written on, and a full pipe waits for the next
            // poll.
            const ssize_t count = ::write(inputEnd, input.data() + written, input.size() - written);
            if (count > 0) written += static_cast<std::size_t>(count);
            if (count < 0 && errno != EAGAIN && errno != EINTR) written = input.size();  // it stopped reading
            if (written == input.size()) {
                ::close(inputEnd);
                inputEnd = -1;
            }
        }
    }
    if (inputEnd >= 0) ::close(inputEnd);
    if (outputReader == OutputReader::Reads) ::close(out[0]);
    ::close(err[0]);
    result.exitCode = waitForExit(child);
    return result;
}

TerminalResult runOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<TerminalStep>& steps, const std::string& standardInputFile) {
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) throw std::runtime_error("cannot open a pseudo-terminal");
    if (child == 0) {
        // Only standard input is replaced; output, errors and the controlling terminal stay on the
        // pseudo-terminal.
        if (!standardInputFile.empty()) {
            const int input = ::open(standardInputFile.c_str(), O_RDONLY);
            if (input < 0 || ::dup2(input, STDIN_FILENO) < 0) ::_exit(126);
        }
        execute(program, arguments);
    }

    TerminalResult result;
    std::size_t step = 0;
    std::size_t searchedFrom = 0;
    bool ended = false;
    const auto deadline = Clock::now() + kLongestRun;
    for (bool open = true; open;) {
        if (step < steps.size()) {
            const auto found = result.screen.find(steps[step].waitFor, searchedFrom);
            if (found != std::string::npos) {
                // Each step searches after the previous match, so a prompt shown twice has to
                // appear twice. "Key: " found at 10 makes the next search start at 15. Echoed
                // typing is searched too.
                searchedFrom = found + steps[step].waitFor.size();
                typeInto(terminal, steps[step].typed);
                ++step;
                // The text of the next step may already be on the screen, so it is looked for
                // before waiting for more output.
                continue;
            }
        } else if (!ended) {
            typeInto(terminal, "\x04");  // Ctrl+D, which ends the input at the start of a line
            ended = true;
        }
        pollfd watched{terminal, POLLIN, 0};
        if (::poll(&watched, 1, millisecondsLeft(deadline)) == 0) {
            ::kill(child, SIGKILL);
            break;
        }
        // Reading goes on after the last step until the program's side closes, so the final output
        // is kept as well.
        open = readInto(terminal, result.screen);
    }
    ::close(terminal);
    result.exitCode = waitForExit(child);
    return result;
}

}  // namespace kestravon::test
