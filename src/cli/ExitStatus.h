#pragma once
// What kestravon-cli tells its caller through its exit status.

namespace kestravon::cli {

enum class ExitStatus {
    Success = 0,  // the command did its work (check: the answer is yes)
    Failure = 1,  // the command could not do its work; the message says why
    Usage = 2,    // the command line is wrong
    Refused = 3,  // a check stopped the command: a question not answered yes, Access's lock file, the file
                  // held by another program, an unusable journal, an existing output file, a key store
                  // label that has a key already, a new key that is weak or the old one, check's no
    SettledInstead = 4,  // an interrupted command on the same file was finished or rolled back instead, and the
                         // asked one did not run: running it again does it
};

inline int exitCodeOf(ExitStatus status) { return static_cast<int>(status); }

}  // namespace kestravon::cli
