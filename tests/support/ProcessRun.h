#pragma once
// Running a program as its users do, to test it from outside: with given standard input, or on a
// pseudo-terminal that a script types into; its output and its exit status kept.
#include <string>
#include <vector>

namespace kestravon::test {

struct ProcessResult {
    int exitCode = -1;   // -1 when a signal ended it
    std::string output;  // what it wrote to standard output
    std::string errors;  // what it wrote to standard error
};

// Whether the test reads what the program writes to standard output, or closes the pipe's reading end at
// once, as a reader that goes away does (`… | head -c 0`).
enum class OutputReader { Reads, GoneAtOnce };

// Runs program with the arguments, standard input reading `input` (then its end), and waits for it. It
// runs without a controlling terminal (a console on Windows), as from cron or a service, whatever terminal
// the tests were started from. A program that has not ended after a minute is killed.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input = {}, OutputReader outputReader = OutputReader::Reads);

// One step of what a user types on the terminal: once the screen shows `waitFor`, type `typed`.
struct TerminalStep {
    std::string waitFor;
    std::string typed;
};

struct TerminalResult {
    int exitCode = -1;
    std::string screen;  // everything written to the terminal, echoed typing included
};

// Runs program with standard input, output and error on a new pseudo-terminal, its controlling terminal,
// and types the steps in turn; after the last one the terminal ends its input (Ctrl+D). With
// `standardInputFile`, standard input reads that file instead, as for "tool < file" typed at a shell.
// Waits at most a minute.
TerminalResult runOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<TerminalStep>& steps, const std::string& standardInputFile = {});

}  // namespace kestravon::test
