#pragma once
// What the console of each system gives the parts of Console that they share (Console.cpp).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestravon::cli {

// Writes printReport's text; 0, or the system's error code.
int writeReport(std::string_view text);

// Shows text on the terminal that answers the questions (see haveTerminal).
void writePrompt(std::string_view text);
// The next byte typed on that terminal; nothing at the end of its input or on a failure.
std::optional<char> readTerminalByte();

// One line from the bytes that nextByte gives, its line break kept as typed; nothing at the end of the input.
std::optional<std::string> readLineKeepingBreak(const std::function<std::optional<char>()>& nextByte);

}  // namespace kestravon::cli
