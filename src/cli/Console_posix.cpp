#include "Console.h"
#include "ConsoleInput.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kestravon::cli {
namespace {

// 0 when every byte was written, else the system's error code.
int writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

bool outputClosed = false;   // the tool was started without standard output
bool resultWritten = false;  // printOutput wrote to it
bool reportWritten = false;  // printReport did

// The terminal's settings while echo is off, for the signal handler that puts them back.
termios savedTerminal{};
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreTerminalAndDie(int signalNumber) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

class HiddenInput {
public:
    HiddenInput() {
        if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
        struct sigaction action {};
        action.sa_handler = restoreTerminalAndDie;
        for (std::size_t i = 0; i < std::size(kInterruptions); ++i) ::sigaction(kInterruptions[i], &action, &previous_[i]);
        termios silent = savedTerminal;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &silent) == 0;
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;
    ~HiddenInput() {
        if (!active_) return;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        for (std::size_t i = 0; i < std::size(kInterruptions); ++i) ::sigaction(kInterruptions[i], &previous_[i], nullptr);
        // The line break the user typed was not shown either.
        printError("\n");
    }

private:
    bool active_ = false;
    struct sigaction previous_[std::size(kInterruptions)] {};
};

}  // namespace

void claimStandardStreams() {
    // A reader that went away is a failure to report, not a reason to end without a word.
    ::signal(SIGPIPE, SIG_IGN);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        if (stream == STDOUT_FILENO) outputClosed = true;
        // The lowest free descriptor, which is this one while the ones before it are open.
        const int nullDevice = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (nullDevice >= 0 && nullDevice != stream) {
            ::dup2(nullDevice, stream);
            ::close(nullDevice);
        }
    }
}

void printOutput(std::string_view text) {
    if (outputClosed) throw StandardOutputError(EBADF);
    resultWritten = true;
    if (const int failure = writeAll(STDOUT_FILENO, text); failure != 0) throw StandardOutputError(failure);
}

int writeReport(std::string_view text) {
    if (outputClosed) return EBADF;
    reportWritten = true;
    return writeAll(STDOUT_FILENO, text);
}

void finishOutput() {
    if (outputClosed || (!resultWritten && !reportWritten)) return;
    int failure = 0;
    struct stat status {};
    if (::fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode) && ::fsync(STDOUT_FILENO) != 0) failure = errno;
    // Closing a copy reports what closing standard output itself would (a network disk reports late
    // failures then), and keeps its descriptor taken.
    const int copy = ::dup(STDOUT_FILENO);
    if (copy >= 0 && ::close(copy) != 0 && errno != EINTR && failure == 0) failure = errno;
    if (failure != 0 && resultWritten) throw StandardOutputError(failure);
}

// Messages have no one else to be told to when standard error fails.
void printError(std::string_view text) { writeAll(STDERR_FILENO, text); }

bool inputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool errorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

// One byte at a time, so that nothing past the line is taken from standard input.
std::optional<char> readInputByte() {
    char byte = 0;
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && errno == EINTR) continue;
        return std::nullopt;
    }
}

std::optional<std::string> readHiddenInputLine(std::string_view prompt) {
    const HiddenInput hidden;
    printError(prompt);
    return readLineKeepingBreak();
}

std::string readAllInput(std::size_t limit) {
    std::string input;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count == 0) return input;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "standard input");
        }
        if (input.size() + static_cast<std::size_t>(count) > limit) throw InputTooLongError();
        input.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace kestravon::cli
