#pragma once
// The tool's standard streams and its terminal: normal output, messages, and the questions and typed keys
// that only a user at a terminal can answer. Writes go straight to the descriptors, so that a question shows
// before its answer is read.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestravon::cli {

// Standard output could not be written, so what the tool printed there did not reach its reader.
class StandardOutputError : public std::runtime_error {
public:
    explicit StandardOutputError(int errorCode) : std::runtime_error("standard output"), errorCode_(errorCode) {}
    int errorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// Takes standard input, output and error that the tool was started without (closed, as by ">&-") with
// the null device, so that no file the tool opens can take their place and receive its messages.
// Standard output then counts as closed: printing the result fails. A reader of standard output that
// goes away makes printing fail too (EPIPE), rather than end the tool. Called once, first.
void claimStandardStreams();

// From now on (--quiet) reports of success are not shown: printReport and printNotice print nothing.
void beQuiet();
bool beingQuiet();

// Output that is the command's result (a key, an answer, help): throws StandardOutputError.
void printOutput(std::string_view text);
// Output that only reports a result the command has written to a file ("Готово"): a failure to show it is
// told on standard error, since the result itself is in place.
void printReport(std::string_view text);
// After the tool's last output: flushes standard output to the disk when it is a file (a key must not
// be lost in a crash), and checks that closing it works. Throws StandardOutputError when that fails and
// printOutput had written to it.
void finishOutput();
void printError(std::string_view text);
// What the tool tells on standard error beside a success, such as a question that --yes answered.
void printNotice(std::string_view text);

bool inputIsTerminal();
bool outputIsTerminal();
bool errorIsTerminal();
// The tool was started without standard output (closed, as by ">&-"): what it would write there has no
// reader.
bool startedWithoutOutput();

// The terminal on which the tool asks its questions and a key is typed: standard input when it is one, else
// the controlling terminal (/dev/tty; the console through CONIN$ and CONOUT$ on Windows), as gpg, ssh and
// age do, so that a key or data on standard input does not take the answers' place. A prompt shows on the
// same terminal (through standard error when standard input is the terminal). None for a program that
// runs without one, as from cron, a service or ssh without a terminal.
bool haveTerminal();

// One line typed on the terminal after the prompt, without its line break; nothing at the end of the
// input or without a terminal.
std::optional<std::string> askOnTerminal(std::string_view prompt);

// One line typed on the terminal without showing it, line break included as typed; nothing at the end of
// the input or without a terminal. The prompt is shown once typing is hidden, so that nothing typed at once
// shows. The terminal shows what is typed again afterwards, also when the tool is interrupted.
std::optional<std::string> readHiddenLine(std::string_view prompt);

// The same on the terminal that the path names (/dev/tty, /dev/stdin on a terminal; CONIN$, the only console
// a Windows program has), with the prompt shown there. Throws std::system_error when it cannot be opened.
std::optional<std::string> readHiddenLineOn(const std::string& terminalPath, std::string_view prompt);

}  // namespace kestravon::cli
