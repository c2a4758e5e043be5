#pragma once
// Running the real kestravon-cli in the tests, and the keys and files they give it.
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "TestFiles.h"

namespace kestravon::test {

inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsage = 2;
inline constexpr int kRefused = 3;
inline constexpr int kSettledInstead = 4;

inline ProcessResult runCli(const std::vector<std::string>& arguments, const std::string& input = {}) {
    return runProcess(KESTRAVON_CLI, arguments, input);
}

// Windows has no pseudo-terminal that a test could type into, so the tests of the terminal are skipped there.
#ifdef _WIN32
inline constexpr bool kHasPseudoTerminal = false;
#else
inline constexpr bool kHasPseudoTerminal = true;
#endif
inline constexpr const char* kNoPseudoTerminal = "no pseudo-terminal to type into on this system";

inline TerminalResult runCliOnTerminal(const std::vector<std::string>& arguments,
                                       const std::vector<TerminalStep>& steps,
                                       const std::string& standardInputFile = {}) {
    return runOnTerminal(KESTRAVON_CLI, arguments, steps, standardInputFile);
}

// A strong key as the window would hold it, as UTF-8 text.
std::string strongKeyText();
// A key text that the protect command questions as weak.
std::string weakKeyText();
// Another strong key, which does not unprotect what the first one protected.
std::string otherKeyText();

// Writes a key file of exactly these bytes, readable by its owner alone, and gives its path.
std::string writeKeyFile(const TemporaryFolder& folder, const std::string& bytes, const char* name = "key.txt");

// A copy of the fixture as a protect command with the strong key leaves it when interrupted after writing
// the first `writtenBytes` bytes of the new head: the journal beside it, the head partly new.
std::string interruptedProtectOf(const TemporaryFolder& folder, const char* fixture, std::size_t writtenBytes);

// What the tool printed, for a failure message.
std::string printed(const ProcessResult& result);

// Runs the tool and expects it to refuse with the exit status and a message that says `says`, leaving the
// database (the last argument) as it was, with no journal beside it and nothing on standard output.
ProcessResult expectRefused(const std::vector<std::string>& arguments, int exitCode, const std::string& says,
                            const std::string& input = {});

bool contains(const std::string& text, const std::string& part);
// A help's text as one line: every run of spaces and line breaks one space, as the help's filling to the
// terminal's width leaves the words.
std::string flowing(const std::string& help);

}  // namespace kestravon::test
