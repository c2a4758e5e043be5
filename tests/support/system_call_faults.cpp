// Loaded into a real program with LD_PRELOAD, it makes a system call fail that the file-call hook
// (platform/FileCallHook.h) does not stand in front of, as the system would refuse it. The calls are
// those whose results a program easily takes for an answer without checking them. Which call fails is
// read from KESTRAVON_FAILING_CALL:
//
//   fcntl-getfl    every fcntl(F_GETFL) fails with EIO
//   fcntl-getfl:N  only the Nth fcntl(F_GETFL) of the process fails (counted from 1)
//                  A program that takes the failure's -1 for the flags and gives them back with F_SETFL
//                  sets O_APPEND, and O_DIRECT too, with which a write fails unless its buffer happens
//                  to be aligned (about 1 run in 30). O_DIRECT is left out of such an F_SETFL, so that
//                  what follows does not hang on where the buffer lies: each pwrite then appends.
//   close-pipe     closing a pipe fails with EIO and leaves it open, as an injected fault can
//   tcsetattr      a terminal's settings cannot be changed (EIO): its echo, for one, stays on
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> flagReads{0};

const char* failingCall() {
    const char* which = std::getenv("KESTRAVON_FAILING_CALL");
    return which != nullptr ? which : "";
}

bool failsFlagRead() {
    const char* which = failingCall();
    constexpr const char kName[] = "fcntl-getfl";
    if (std::strncmp(which, kName, sizeof kName - 1) != 0) return false;
    const long count = ++flagReads;
    const char* number = which + sizeof kName - 1;
    return *number != ':' || std::atol(number + 1) == count;
}

bool isPipe(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode);
}

template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

// fcntl's third argument is an int or a pointer; it is passed on as the C library reads it.
int passFcntl(const char* name, int descriptor, int command, void* argument) {
    if (command == F_GETFL && failsFlagRead()) {
        errno = EIO;
        return -1;
    }
    const auto flags = reinterpret_cast<std::intptr_t>(argument);
    if (command == F_SETFL && (flags & O_APPEND) != 0 && (flags & O_DIRECT) != 0) {
        argument = reinterpret_cast<void*>(flags & ~static_cast<std::intptr_t>(O_DIRECT));
    }
    using Fcntl = int (*)(int, int, ...);
    static const Fcntl real = next<Fcntl>(name);
    return real(descriptor, command, argument);
}

}  // namespace

extern "C" {

int fcntl(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return passFcntl("fcntl", descriptor, command, argument);
}

int fcntl64(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return passFcntl("fcntl64", descriptor, command, argument);
}

int tcsetattr(int descriptor, int actions, const termios* settings) {
    if (std::strcmp(failingCall(), "tcsetattr") == 0) {
        errno = EIO;
        return -1;
    }
    using SetAttributes = int (*)(int, int, const termios*);
    static const SetAttributes real = next<SetAttributes>("tcsetattr");
    return real(descriptor, actions, settings);
}

int close(int descriptor) {
    if (std::strcmp(failingCall(), "close-pipe") == 0 && isPipe(descriptor)) {
        errno = EIO;
        return -1;
    }
    using Close = int (*)(int);
    static const Close real = next<Close>("close");
    return real(descriptor);
}
}
