#include "platform/ChildProgram.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace kestravon {
namespace {

// Every signal whose default action would end this program and that it can catch, so that none can end
// it before the database is protected again. The signals that report a fault of this program itself
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) keep their action; SIGPIPE is ignored
// anyway, and SIGKILL and SIGSTOP cannot be caught.
std::vector<int> deferredSignalNumbers() {
    std::vector<int> numbers = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
#ifdef SIGPWR
    numbers.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    numbers.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
#endif
    return numbers;
}

const std::vector<int>& deferredSignalList() {
    static const std::vector<int> numbers = deferredSignalNumbers();
    return numbers;
}

// What the signal handler reads and writes; a pid_t is an int, which sig_atomic_t is here.
volatile sig_atomic_t firstSignal = 0;
volatile sig_atomic_t runningProgram = 0;

struct sigaction previousActions[NSIG];
bool deferring[NSIG];

// The terminal gives the signals it makes (Ctrl+C, Ctrl+\, a hang-up) to its whole foreground process
// group, the program included.
bool madeByTheTerminal(int signalNumber, const siginfo_t* info) {
#ifdef SI_KERNEL
    const bool terminalSignal = signalNumber == SIGINT || signalNumber == SIGQUIT || signalNumber == SIGHUP;
    return terminalSignal && info != nullptr && info->si_code == SI_KERNEL;
#else
    (void)signalNumber;
    (void)info;
    return false;
#endif
}

extern "C" void noteInterruption(int signalNumber, siginfo_t* info, void*) {
    if (firstSignal == 0) firstSignal = signalNumber;
    const pid_t program = runningProgram;
    if (program > 0 && !madeByTheTerminal(signalNumber, info)) ::kill(program, signalNumber);
}

sigset_t deferredSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : deferredSignalList()) sigaddset(&set, signalNumber);
    return set;
}

void changeAction(int signalNumber, const struct sigaction* action, struct sigaction* previous) {
    if (::sigaction(signalNumber, action, previous) != 0) {
        throw std::system_error(errno, std::system_category(), "sigaction " + std::to_string(signalNumber));
    }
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
    for (const int signalNumber : deferredSignalList()) {
        if (deferring[signalNumber]) ::signal(signalNumber, SIG_DFL);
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

// Once the program's process has ended: the exec's error number, which the process wrote before it
// ended, or 0 when the program ran. Read without waiting, so that nothing hangs on the pipe, whoever
// still holds its writing end.
int startFailure(int errorReport) {
    int errorCode = 0;
    ssize_t count = 0;
    while ((count = ::read(errorReport, &errorCode, sizeof errorCode)) < 0 && errno == EINTR) {
    }
    return count == sizeof errorCode ? errorCode : 0;
}

// The program's end as waitpid gives it; nothing when it cannot be waited for, which only a process that
// is no longer this one's child can cause, so that it has ended all the same.
std::optional<int> waitFor(pid_t program) {
    int status = 0;
    while (::waitpid(program, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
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
    for (const int signalNumber : deferredSignalList()) {
        struct sigaction& previous = previousActions[signalNumber];
        changeAction(signalNumber, nullptr, &previous);
        deferring[signalNumber] = (previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_IGN;
    }
    for (const int signalNumber : deferredSignalList()) {
        if (deferring[signalNumber]) changeAction(signalNumber, &action, nullptr);
    }
}

DeferredInterruptions::~DeferredInterruptions() {
    for (const int signalNumber : deferredSignalList()) {
        if (deferring[signalNumber]) ::sigaction(signalNumber, &previousActions[signalNumber], nullptr);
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
    if (::pipe2(errorReport, O_CLOEXEC | O_NONBLOCK) != 0) throw ProgramStartError(programFile, errno);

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
    // Whatever close says, the descriptor is gone (POSIX leaves it open only after EINTR, which Linux never
    // does); nothing below waits for the pipe's end.
    ::close(errorReport[1]);
    if (program < 0) {
        ::close(errorReport[0]);
        ::sigaction(SIGCHLD, &childEnds, nullptr);
        throw ProgramStartError(programFile, forkError);
    }
    // An interruption that came before the process was known ends it before its exec, as one that comes
    // now ends it in the exec or after.
    if (notedBefore) ::kill(program, firstSignal);

    const std::optional<int> status = waitFor(program);
    runningProgram = 0;
    const int failure = startFailure(errorReport[0]);
    ::close(errorReport[0]);
    ::sigaction(SIGCHLD, &childEnds, nullptr);
    if (failure != 0) throw ProgramStartError(programFile, failure);
    if (!status) return {.exitCode = 1};
    if (WIFSIGNALED(*status)) return {.signal = WTERMSIG(*status)};
    return {.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : 1};
}

}  // namespace kestravon
