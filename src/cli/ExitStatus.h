#pragma once
// What kestravon-cli tells its caller through its exit status.

namespace kestravon::cli {

enum class ExitStatus {
    Success = 0,         // the command did its work (check: the answer is yes)
    Failure = 1,         // the command could not do its work; the message says why
    Usage = 2,           // the command line is wrong
    Refused = 3,         // a check stopped the command: a question not answered yes, Access's lock file, the file
                         // held by another program or kept plain by a run, an unusable journal or marker, an
                         // existing output file, a key store label that has a key already, a new key that is weak
                         // or the old one, check's no
    SettledInstead = 4,  // an interrupted command on the same file was finished or rolled back instead, and the
                         // asked one did not run: running it again does it
    // run only, in the range that tools which start a program keep for themselves (as env, nice and
    // timeout do), beside the program's own status:
    NotProtectedAgain = 125,   // the database could not be protected again after the program
    ProgramNotRunnable = 126,  // the program cannot be run; the database was not unprotected
    ProgramNotFound = 127,     // there is no such program; the database was not unprotected
};

inline int exitCodeOf(ExitStatus status) { return static_cast<int>(status); }

// The exit status of a program that run started, which becomes the tool's own: its exit code, or for a
// program ended by signal N, 128 + N as shells report it.
inline ExitStatus programStatus(int exitCode) { return static_cast<ExitStatus>(exitCode); }

}  // namespace kestravon::cli
