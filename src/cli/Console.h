#pragma once
// The tool's standard streams: normal output, messages and questions, and what the user types. Writes go
// straight to the descriptors, so that a question shows before its answer is read.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestravon::cli {

void printOutput(std::string_view text);
void printError(std::string_view text);

bool inputIsTerminal();
bool errorIsTerminal();

// One line from standard input, without its line break; nothing at the end of the input.
std::optional<std::string> readInputLine();

// One line typed on the terminal without showing it, line break included as typed; nothing at the end of
// the input. The terminal shows what is typed again afterwards, also when the tool is interrupted.
std::optional<std::string> readHiddenInputLine();

// Standard input is longer than the caller accepts.
class InputTooLongError : public std::runtime_error {
public:
    InputTooLongError() : std::runtime_error("standard input is too long") {}
};

// The whole of standard input, as long as it has at most `limit` bytes. Throws InputTooLongError, or
// std::system_error when it cannot be read.
std::string readAllInput(std::size_t limit);

}  // namespace kestravon::cli
