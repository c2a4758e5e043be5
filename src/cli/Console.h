#pragma once
// The tool's standard streams: normal output, messages and questions, and what the user types. Writes go
// straight to the descriptors, so that a question shows before its answer is read.
#include <cstddef>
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

bool inputIsTerminal();
bool errorIsTerminal();

// One line from standard input, without its line break; nothing at the end of the input.
std::optional<std::string> readInputLine();

// One line typed on the terminal without showing it, line break included as typed; nothing at the end of
// the input. The prompt is shown once typing is hidden, so that nothing typed at once shows. The terminal
// shows what is typed again afterwards, also when the tool is interrupted.
std::optional<std::string> readHiddenInputLine(std::string_view prompt);

// Standard input is longer than the caller accepts.
class InputTooLongError : public std::runtime_error {
public:
    InputTooLongError() : std::runtime_error("standard input is too long") {}
};

// The whole of standard input, as long as it has at most `limit` bytes. Throws InputTooLongError, or
// std::system_error when it cannot be read.
std::string readAllInput(std::size_t limit);

}  // namespace kestravon::cli
