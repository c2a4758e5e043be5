// The program that the tests of `kestravon-cli run` start: it does what its arguments say, in turn, to the
// database it is given, as a database program would, and reports what it found through its exit status.
//
//   run_test_program STEP...
//     plain=FILE             exit 10 unless FILE starts like a plain Access database
//     write=FILE:OFFSET:TEXT write TEXT's bytes at OFFSET of FILE, in place
//     lock=FILE              lock FILE as database programs do (record locks and a flock; on Windows
//                            LockFileEx) until the end; exit 11 when that is refused
//     touch=FILE             create FILE
//     await=FILE             wait until FILE exists (at most a minute, else exit 12)
//     print=TEXT             write TEXT and a line break to standard output
//     sleep=MS               wait MS milliseconds
//     note-failure=FILE      from now on, create FILE before exiting for a failed step (10, 11, 12): for a
//                            program whose exit status nobody sees once the tool that started it is gone
//     exit=N                 exit with status N
//   POSIX systems only:
//     catch                  from now on, note SIGINT, SIGTERM, SIGHUP and SIGQUIT instead of ending
//     wait-signal            wait for a noted signal (at most a minute, else exit 13), then a moment more
//                            for others, and exit with 10 times its number plus how many came
//     signal-parent=NAME     send the signal (INT, TERM, HUP, QUIT, USR1, ..., RTMIN, RTMAX: its name
//                            without SIG) to the program that started this one
//     kill-parent            kill the program that started this one with SIGKILL
//     detach                 close standard input, output and error
//     raise=NAME             end by the signal, as an uncaught one ends a program
//   A signal that would write a core file ends it without one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool startsLikePlainAccess(const std::string& file) {
    std::ifstream in(pathOf(file), std::ios::binary);
    char head[19] = {};
    in.read(head, sizeof head);
    const bool signature = head[0] == 0 && head[1] == 1 && head[2] == 0 && head[3] == 0;
    return in && signature &&
           (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0);
}

void writeAt(const std::string& argument) {
    const auto first = argument.rfind(':', argument.rfind(':') - 1);
    const auto second = argument.rfind(':');
    const std::string file = argument.substr(0, first);
    const long offset = std::strtol(argument.substr(first + 1, second - first - 1).c_str(), nullptr, 10);
    const std::string text = argument.substr(second + 1);
    std::fstream out(pathOf(file), std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool awaitFile(const std::string& file) {
    for (auto waited = 0ms; waited < 60s; waited += 10ms) {
        if (std::filesystem::exists(pathOf(file))) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

#ifdef _WIN32
bool lockAsDatabasePrograms(const std::string& file) {
    const std::wstring wide = pathOf(file).wstring();
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED whole{};
    return handle != INVALID_HANDLE_VALUE &&
           ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
}
#else
volatile sig_atomic_t caughtSignal = 0;
volatile sig_atomic_t caughtCount = 0;

extern "C" void noteSignal(int signalNumber) {
    if (caughtSignal == 0) caughtSignal = signalNumber;
    caughtCount = caughtCount + 1;
}

int signalNamed(const std::string& name) {
    const std::pair<const char*, int> named[] = {
        {"INT", SIGINT},   {"HUP", SIGHUP},       {"QUIT", SIGQUIT},   {"USR1", SIGUSR1},  {"USR2", SIGUSR2},
        {"ALRM", SIGALRM}, {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},   {"XCPU", SIGXCPU},  {"XFSZ", SIGXFSZ},
        {"PWR", SIGPWR},   {"STKFLT", SIGSTKFLT}, {"RTMIN", SIGRTMIN}, {"RTMAX", SIGRTMAX}};
    for (const auto& [text, number] : named) {
        if (name == text) return number;
    }
    return SIGTERM;
}

bool lockAsDatabasePrograms(const std::string& file) {
    // Left open to the end: the locks go with it.
    const int descriptor = ::open(file.c_str(), O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return descriptor >= 0 && ::fcntl(descriptor, F_SETLK, &whole) == 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

void catchSignals() {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signalNumber, noteSignal);
}

int waitForSignal() {
    for (auto waited = 0ms; caughtSignal == 0; waited += 10ms) {
        if (waited > 60s) return 13;
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(300ms);
    return caughtSignal * 10 + caughtCount;
}

void detach() {
    const int nothing = ::open("/dev/null", O_RDWR);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, stream);
}
#endif

bool hasPrefix(const std::string& text, const char* prefix, std::string& rest) {
    const std::size_t length = std::strlen(prefix);
    if (text.compare(0, length, prefix) != 0) return false;
    rest = text.substr(length);
    return true;
}

// Where a failed step is noted, when it is.
std::string failureNote;

int failed(int status) {
    if (!failureNote.empty()) std::ofstream(pathOf(failureNote)).put('x');
    return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // a line break is one byte, as elsewhere
#else
    const rlimit noCoreFile{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCoreFile);
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        std::string value;
        if (hasPrefix(step, "plain=", value)) {
            if (!startsLikePlainAccess(value)) return failed(10);
        } else if (hasPrefix(step, "write=", value)) {
            writeAt(value);
        } else if (hasPrefix(step, "lock=", value)) {
            if (!lockAsDatabasePrograms(value)) return failed(11);
        } else if (hasPrefix(step, "touch=", value)) {
            std::ofstream(pathOf(value)).put('x');
        } else if (hasPrefix(step, "await=", value)) {
            if (!awaitFile(value)) return failed(12);
        } else if (hasPrefix(step, "print=", value)) {
            std::printf("%s\n", value.c_str());
            std::fflush(stdout);
        } else if (hasPrefix(step, "sleep=", value)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(value.c_str())));
        } else if (hasPrefix(step, "note-failure=", value)) {
            failureNote = value;
        } else if (hasPrefix(step, "exit=", value)) {
            return std::atoi(value.c_str());
#ifndef _WIN32
        } else if (step == "catch") {
            catchSignals();
        } else if (step == "wait-signal") {
            return waitForSignal();
        } else if (hasPrefix(step, "signal-parent=", value)) {
            ::kill(::getppid(), signalNamed(value));
        } else if (step == "kill-parent") {
            ::kill(::getppid(), SIGKILL);
        } else if (step == "detach") {
            detach();
        } else if (hasPrefix(step, "raise=", value)) {
            ::signal(signalNamed(value), SIG_DFL);
            ::raise(signalNamed(value));
#endif
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}
