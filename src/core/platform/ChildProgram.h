#pragma once
// Running another program to its end while this one waits, for a command that must do something once the
// program has ended, whatever ends it: its own exit, a crash, or an interruption of this program, which
// is then passed on to it rather than ending this one.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestravon {

// The program could not be started. ENOENT: there is no such program; EACCES (or ENOEXEC, EISDIR): it
// cannot be run; EINVAL: on Windows a batch file, which the command interpreter would read by rules of
// its own (its arguments could then run other commands).
class ProgramStartError : public std::runtime_error {
public:
    ProgramStartError(std::string program, int errorCode)
        : std::runtime_error("cannot start " + program), program_(std::move(program)), errorCode_(errorCode) {}
    const std::string& program() const { return program_; }
    int errorCode() const { return errorCode_; }

private:
    std::string program_;
    int errorCode_;
};

// The program file that a command line's program name stands for, as a shell finds it: a name with a
// folder in it as it is, a bare name in the folders of PATH (on Windows where CreateProcess looks for
// it, with ".exe" added when it has no extension). Throws ProgramStartError.
std::string findProgram(const std::string& name);

// From construction to destruction, the interruptions that would end this program (every signal that it
// can catch and whose default action ends it, from SIGINT, SIGTERM, SIGHUP and SIGQUIT to SIGUSR1,
// SIGALRM and the real-time ones, but not those that report a fault of its own such as SIGSEGV; on
// Windows Ctrl+C, Ctrl+Break and the console closing) do not: each is noted, and while runProgram
// waits, passed on to the program. One that the system already gives the program as well (a
// Ctrl+C typed on the terminal the program shares) is not given twice. A signal ignored from the start
// (nohup, a background job) stays ignored, here and in the program. On Windows, the console closing
// or the user logging off lets this program end only once the object goes, within the few seconds the
// system allows.
class DeferredInterruptions {
public:
    DeferredInterruptions();
    ~DeferredInterruptions();
    DeferredInterruptions(const DeferredInterruptions&) = delete;
    DeferredInterruptions& operator=(const DeferredInterruptions&) = delete;

    // The first interruption noted, as a signal number (on Windows SIGINT for Ctrl+C and Ctrl+Break,
    // SIGHUP for the console closing, logging off or shutting down).
    std::optional<int> first() const;
};

struct ProgramEnd {
    int exitCode = 0;  // the program's exit status, when it ended by itself
    int signal = 0;    // else the signal that ended it (POSIX systems only)
};

// Starts the program file that findProgram gave with the arguments (the first of them is what the
// program sees as its own name), with this program's standard streams, environment and current
// folder, and waits for it to end. Only files shared with started programs (File::shareWithStartedPrograms)
// stay open in it. Needs DeferredInterruptions alive, which it passes on. Throws ProgramStartError.
ProgramEnd runProgram(const std::string& programFile, const std::vector<std::string>& arguments,
                      DeferredInterruptions& interruptions);

}  // namespace kestravon
