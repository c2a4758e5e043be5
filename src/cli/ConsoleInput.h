#pragma once
// What the console of each system gives the lines of standard input that they share (Console.cpp).
#include <optional>
#include <string>
#include <string_view>

namespace kestravon::cli {

// The next byte of standard input; nothing at its end or on a failure.
std::optional<char> readInputByte();

// Writes printReport's text; 0, or the system's error code.
int writeReport(std::string_view text);

// One line, its line break kept as typed; nothing at the end of the input.
std::optional<std::string> readLineKeepingBreak();

}  // namespace kestravon::cli
