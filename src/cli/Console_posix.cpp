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

// The terminal on which questions are asked and keys typed: where its answers are read, and where its
// prompts show.
struct Terminal {
    int input = -1;
    int prompt = -1;
};

const Terminal& answeringTerminal() {
    static const Terminal terminal = [] {
        if (::isatty(STDIN_FILENO) == 1) return Terminal{STDIN_FILENO, STDERR_FILENO};
        const int controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        return controlling >= 0 ? Terminal{controlling, controlling} : Terminal{};
    }();
    return terminal;
}

// The terminal's settings while echo is off, for the signal handler that puts them back.
int hiddenTerminal = -1;
termios savedTerminal{};
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreTerminalAndDie(int signalNumber) {
    ::tcsetattr(hiddenTerminal, TCSANOW, &savedTerminal);
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

class HiddenInput {
public:
    explicit HiddenInput(const Terminal& terminal) : terminal_(terminal) {
        if (::tcgetattr(terminal.input, &savedTerminal) != 0) {
            failure_ = errno;
            return;
        }
        hiddenTerminal = terminal.input;
        struct sigaction action {};
        action.sa_handler = restoreTerminalAndDie;
        for (std::size_t i = 0; i < std::size(kInterruptions); ++i)
            ::sigaction(kInterruptions[i], &action, &previous_[i]);
        termios silent = savedTerminal;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        if (::tcsetattr(terminal.input, TCSANOW, &silent) != 0) {
            failure_ = errno;
            restoreHandlers();
        }
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;
    ~HiddenInput() {
        if (failure_ != 0) return;
        ::tcsetattr(terminal_.input, TCSANOW, &savedTerminal);
        restoreHandlers();
        // The line break the user typed was not shown either.
        writeAll(terminal_.prompt, "\n");
    }

    // 0 once the terminal shows nothing typed, else why it still would.
    int failure() const { return failure_; }

private:
    void restoreHandlers() {
        for (std::size_t i = 0; i < std::size(kInterruptions); ++i)
            ::sigaction(kInterruptions[i], &previous_[i], nullptr);
    }

    Terminal terminal_;
    int failure_ = 0;
    struct sigaction previous_[std::size(kInterruptions)]{};
};

// One byte at a time, so that nothing past the line is taken.
std::optional<char> readByteFrom(int descriptor) {
    char byte = 0;
    for (;;) {
        const ssize_t count = ::read(descriptor, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && errno == EINTR) continue;
        return std::nullopt;
    }
}

// A key is never asked for where the terminal would show it.
std::optional<std::string> readHiddenLineFrom(const Terminal& terminal, std::string_view prompt) {
    const HiddenInput hidden(terminal);
    if (hidden.failure() != 0) throw std::system_error(hidden.failure(), std::generic_category(), "terminal echo");
    writeAll(terminal.prompt, prompt);
    return readLineKeepingBreak([&] { return readByteFrom(terminal.input); });
}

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

bool outputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool errorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool startedWithoutOutput() { return outputClosed; }

bool haveTerminal() { return answeringTerminal().input >= 0; }

void writePrompt(std::string_view text) { writeAll(answeringTerminal().prompt, text); }

std::optional<char> readTerminalByte() { return readByteFrom(answeringTerminal().input); }

std::optional<std::string> readHiddenLine(std::string_view prompt) {
    if (!haveTerminal()) return std::nullopt;
    return readHiddenLineFrom(answeringTerminal(), prompt);
}

std::optional<std::string> readHiddenLineOn(const std::string& terminalPath, std::string_view prompt) {
    // Opened for writing too, so that the prompt shows on the terminal that is read.
    const int descriptor = ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) throw std::system_error(errno, std::generic_category(), terminalPath);
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    if (::isatty(descriptor) != 1) throw std::system_error(ENOTTY, std::generic_category(), terminalPath);
    return readHiddenLineFrom({descriptor, descriptor}, prompt);
}

}  // namespace kestravon::cli
