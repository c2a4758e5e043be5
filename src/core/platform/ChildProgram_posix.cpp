#include "platform/ChildProgram.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace kestravon {
namespace {

constexpr int kDeferred[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kDeferredCount = std::size(kDeferred);

// What the signal handler reads and writes; a pid_t is an int, which sig_atomic_t is here.
volatile sig_atomic_t firstSignal = 0;
volatile sig_atomic_t runningProgram = 0;

struct sigaction previousActions[kDeferredCount];
bool deferring[kDeferredCount];

extern "C" void noteInterruption(int signalNumber, siginfo_t* info, void*) {
    if (firstSignal == 0) firstSignal = signalNumber;
        // The terminal gives the signals it makes to its whole foreground process group, the program included.
#ifdef SI_KERNEL
    const bool fromTerminal = info != nullptr && info->si_code == SI_KERNEL;
#else
    const bool fromTerminal = false;
    (void)info;
#endif
    const pid_t program = runningProgram;
    if (program > 0 && !fromTerminal) ::kill(program, signalNumber);
}

sigset_t deferredSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kDeferred) sigaddset(&set, signalNumber);
    return set;
}

// 0 when the path is a program file this user may run, else why not.
int whyNotRunnable(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode) || ::access(path.c_str(), X_OK) != 0) return EACCES;
    return 0;
}

std::string searchPath() {
    if (const char* path = ::getenv("PATH")) return path;
    // What the C library's exec*p functions search without PATH.
    char fallback[256] = "/bin:/usr/bin";
    ::confstr(_CS_PATH, fallback, sizeof fallback);
    return fallback;
}

// The child's part between fork and exec: only calls that are safe there.
[[noreturn]] void becomeProgram(const std::string& programFile, char* const* argv, const sigset_t& mask,
                                const struct sigaction& childEnds, int errorReport) {
    for (std::size_t i = 0; i < kDeferredCount; ++i) {
        if (deferring[i]) ::signal(kDeferred[i], SIG_DFL);
    }
    ::sigaction(SIGCHLD, &childEnds, nullptr);
    // This tool ignores a reader that went away; the program meets one as programs do.
    ::signal(SIGPIPE, SIG_DFL);
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::execv(programFile.c_str(), argv);
    const int errorCode = errno;
    [[maybe_unused]] const ssize_t written = ::write(errorReport, &errorCode, sizeof errorCode);
    ::_exit(127);
}

// The exec's error number, or 0 once the program runs (the pipe closed at the exec).
int startFailure(int errorReport) {
    int errorCode = 0;
    ssize_t count = 0;
    while ((count = ::read(errorReport, &errorCode, sizeof errorCode)) < 0 && errno == EINTR) {
    }
    return count == sizeof errorCode ? errorCode : 0;
}

int waitFor(pid_t program) {
    int status = 0;
    while (::waitpid(program, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        if (const int why = whyNotRunnable(name); why != 0) throw ProgramStartError(name, why);
        return name;
    }
    const std::string folders = searchPath();
    int why = ENOENT;
    for (std::size_t start = 0;;) {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry stands for the current folder.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        const int candidateWhy = whyNotRunnable(candidate);
        if (candidateWhy == 0) return candidate;
        if (candidateWhy != ENOENT && candidateWhy != ENOTDIR) why = EACCES;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    throw ProgramStartError(name, why);
}

DeferredInterruptions::DeferredInterruptions() {
    firstSignal = 0;
    struct sigaction action {};
    action.sa_sigaction = noteInterruption;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    action.sa_mask = deferredSignals();
    for (std::size_t i = 0; i < kDeferredCount; ++i) {
        ::sigaction(kDeferred[i], nullptr, &previousActions[i]);
        deferring[i] = (previousActions[i].sa_flags & SA_SIGINFO) != 0 || previousActions[i].sa_handler != SIG_IGN;
        if (deferring[i]) ::sigaction(kDeferred[i], &action, nullptr);
    }
}

DeferredInterruptions::~DeferredInterruptions() {
    for (std::size_t i = 0; i < kDeferredCount; ++i) {
        if (deferring[i]) ::sigaction(kDeferred[i], &previousActions[i], nullptr);
    }
}

std::optional<int> DeferredInterruptions::first() const {
    const int signalNumber = firstSignal;
    if (signalNumber == 0) return std::nullopt;
    return signalNumber;
}

ProgramEnd runProgram(const std::string& programFile, const std::vector<std::string>& arguments,
                      DeferredInterruptions&) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int errorReport[2];
    if (::pipe2(errorReport, O_CLOEXEC) != 0) throw ProgramStartError(programFile, errno);

    // A SIGCHLD ignored from the start would leave nothing to wait for.
    struct sigaction childEnds {};
    struct sigaction waitable {};
    waitable.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &waitable, &childEnds);
    // Held back until the program's process is known, so that none goes past it.
    const sigset_t deferred = deferredSignals();
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, &deferred, &mask);
    const bool notedBefore = firstSignal != 0;
    const pid_t program = ::fork();
    if (program == 0) becomeProgram(programFile, argv.data(), mask, childEnds, errorReport[1]);
    const int forkError = errno;
    if (program > 0) runningProgram = program;
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::close(errorReport[1]);
    if (program < 0) {
        ::close(errorReport[0]);
        ::sigaction(SIGCHLD, &childEnds, nullptr);
        throw ProgramStartError(programFile, forkError);
    }
    const int failure = startFailure(errorReport[0]);
    ::close(errorReport[0]);
    if (failure == 0 && notedBefore) ::kill(program, firstSignal);

    const int status = waitFor(program);
    runningProgram = 0;
    ::sigaction(SIGCHLD, &childEnds, nullptr);
    if (failure != 0) throw ProgramStartError(programFile, failure);
    if (WIFSIGNALED(status)) return {.signal = WTERMSIG(status)};
    return {.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1};
}

}  // namespace kestravon
