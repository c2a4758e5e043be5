/*
 * Has a helper program take a file lock in another process, so a test can meet a lock it does not
 * hold itself. The constructor starts the helper with a pipe on each of its standard streams for
 * input and output, then blocks until it has said one line; only "locked" counts as success. From
 * then on the open input pipe is what ties the lock to the object, and release() closes it before
 * waiting for the helper. The question whether a lock could be had takes another route: a short
 * run of the same helper in its "try" mode, through runProcess.
 */
#include "RecordLockHolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "ProcessRun.h"

namespace kestravon::test {
namespace {

// The order is the helper's command line. An open-file read lock from 10 of length 5 becomes: hold
// open-file read 10 5, then the path.
std::vector<std::string> helperArguments(const char* mode, const std::string& path, const RecordLock& lock) {
    return {mode,
            lock.kind == RecordLockKind::Process ? "process" : "open-file",
            lock.type == RecordLockType::Read ? "read" : "write",
            std::to_string(lock.start),
            std::to_string(lock.length),
            path};
}

// Reads byte by byte and drops the newline. End of file or an error ends the line too, so a helper
// that dies silently gives an empty string, which the constructor takes as failure.
std::string lineFrom(int descriptor) {
    std::string line;
    char c = 0;
    while (::read(descriptor, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

}  // namespace

const char* describe(const RecordLock& lock) {
    const bool process = lock.kind == RecordLockKind::Process;
    if (lock.type == RecordLockType::Read) return process ? "an fcntl read lock" : "an OFD read lock";
    return process ? "an fcntl write lock" : "an OFD write lock";
}

RecordLockHolder::RecordLockHolder(const std::string& path, const RecordLock& lock) {
    int toHelper[2];
    int fromHelper[2];
    if (::pipe(toHelper) != 0 || ::pipe(fromHelper) != 0) throw std::runtime_error("no pipe");
    const std::vector<std::string> arguments = helperArguments("hold", path, lock);
    process_ = ::fork();
    if (process_ == 0) {
        ::dup2(toHelper[0], STDIN_FILENO);
        ::dup2(fromHelper[1], STDOUT_FILENO);
        // The child must not keep toHelper[1]: holding a write end of its own input pipe, it would
        // never see that input end, and release() would wait forever.
        for (const int end : {toHelper[0], toHelper[1], fromHelper[0], fromHelper[1]}) ::close(end);
        std::vector<char*> argv{const_cast<char*>(KESTRAVON_RECORD_LOCK_HOLDER)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(KESTRAVON_RECORD_LOCK_HOLDER, argv.data());
        ::_exit(127);
    }
    ::close(toHelper[0]);
    ::close(fromHelper[1]);
    input_ = toHelper[1];
    const std::string said = lineFrom(fromHelper[0]);
    ::close(fromHelper[0]);
    if (said != "locked") {
        // The destructor does not run when a constructor throws, so the pipe and the child are
        // given up here.
        release();
        throw std::runtime_error("the helper could not take " + std::string(describe(lock)) + " on " + path);
    }
}

RecordLockHolder::~RecordLockHolder() { release(); }

void RecordLockHolder::release() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    int status = 0;
    // Waits again only when a signal interrupted the wait; with process_ at -1 there is nothing to
    // wait for.
    while (process_ > 0 && ::waitpid(process_, &status, 0) < 0 && errno == EINTR) {
    }
    process_ = -1;
}

bool anotherProcessCouldLock(const std::string& path, RecordLockKind kind) {
    // A separate process has to ask, because a process's own fcntl locks never conflict with each
    // other. The answer is in the output, while a nonzero exit code means the attempt itself
    // failed.
    const ProcessResult result =
        runProcess(KESTRAVON_RECORD_LOCK_HOLDER, helperArguments("try", path, {kind, RecordLockType::Write, 0, 0}));
    if (result.exitCode != 0) throw std::runtime_error("the helper failed: " + result.errors);
    return result.output == "locked\n";
}

}  // namespace kestravon::test
