#include "Console.h"
#include "ConsoleInput.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kestravon::cli {
namespace {

void writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // a closed stream has no one left to tell
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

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

void printOutput(std::string_view text) { writeAll(STDOUT_FILENO, text); }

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

std::optional<std::string> readHiddenInputLine() {
    const HiddenInput hidden;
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
