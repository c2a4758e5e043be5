#pragma once
// Whether a file is a database that a command of this program works with right now, so that a command
// that replaces whole files (encrypt-file, decrypt-file, the library's plain copy) keeps away from it: a
// replaced database takes every later write through its mount, or the head that its run protects again,
// into a file that nobody sees any more.
#include <string>

namespace kestravon {

enum class DatabaseHolder {
    None,
    Command,  // a mount, or another command, holds its lock (a flock, as every command of this program takes)
    Run,      // a run (kestravon-cli run, or an application between its unprotect and protect) keeps it plain
};

// The holder of what stands under the path itself: a symbolic link there is replaced, not followed, and so
// holds nothing. Throws FileError when that cannot be told.
DatabaseHolder holderOf(const std::string& path);

}  // namespace kestravon
