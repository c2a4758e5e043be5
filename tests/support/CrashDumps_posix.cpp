/*
 * Starts a program in a child process, on a pseudo-terminal if asked, ends it with a signal and
 * looks for the core file it left. A test running as root runs the program as a second user, made
 * on demand, from a copy that other users can reach. The child moves to its folder, raises its
 * core limit and changes user before it starts the program, while the parent keeps only the
 * process id and the terminal. Through /proc the parent can then see whether the process counts as
 * dumpable. The signal that ends the program also collects its status, so it is sent once.
 */
#include "CrashDumps.h"

#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kestravon::test {

const char* const kSecondUser = "kvoutputs";

// The second lookup decides the answer, not the exit status of useradd: if another test created
// the user first, useradd fails and the result is still true.
bool haveSecondUser() {
    if (::geteuid() != 0) return false;
    if (::getpwnam(kSecondUser) == nullptr) {
        const std::string command =
            std::string("useradd -M -N -s /usr/sbin/nologin ") + kSecondUser + " >/dev/null 2>&1";
        [[maybe_unused]] const int ignored = std::system(command.c_str());  // another test may have made it meanwhile
    }
    return ::getpwnam(kSecondUser) != nullptr;
}

// Without root no change of user is possible, so the caller's own ids come back and
// CrashingProgram skips the change.
std::optional<RunAs> userForCrashes() {
    if (::geteuid() != 0) return RunAs{::getuid(), ::getgid()};
    if (!haveSecondUser()) return std::nullopt;
    const passwd* entry = ::getpwnam(kSecondUser);
    return RunAs{entry->pw_uid, entry->pw_gid};
}

namespace {

// The first folder on the way to the path that users other than its owner cannot pass, or nothing.
std::optional<std::filesystem::path> folderOthersCannotEnter(const std::filesystem::path& path) {
    // Goes from the innermost folder outwards: for /tmp/a/prog it looks at /tmp/a, /tmp and /. The
    // root is its own parent, so the loop has to stop there itself.
    for (std::filesystem::path folder = path.parent_path();; folder = folder.parent_path()) {
        struct stat status {};
        // Passing through a folder takes only the execute bit. A folder that cannot be examined
        // counts as closed.
        if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return folder;
        if (folder == folder.root_path()) return std::nullopt;
    }
}

}  // namespace

ReachableProgram::ReachableProgram(const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    const fs::path copy = folder_ / program.filename().string();
    fs::copy_file(program, copy);
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The walk starts at folder_ itself, so its permissions have to be opened before this check.
    if (const auto closed = folderOthersCannotEnter(copy)) {
        whyNot_ = "other users cannot enter " + closed->string() + ", where the temporary folders lie";
        return;
    }
    path_ = copy;
}

CrashingProgram::CrashingProgram(const RunAs& user, const std::filesystem::path& folder, const std::string& program,
                                 const std::vector<std::string>& arguments, bool onTerminal)
    : user_(user), program_(program) {
    // A negative terminal_ means there is no terminal, both to waitForScreen and to the
    // destructor.
    pid_ = onTerminal ? ::forkpty(&terminal_, nullptr, nullptr, nullptr) : ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot start " + program);
    if (pid_ != 0) return;
    // From here on only the child runs, and it must end in execv or _exit, never return into the
    // test. A core pattern without a path puts the core file in the current folder, hence the
    // chdir.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    struct rlimit highest {};
    ::getrlimit(RLIMIT_CORE, &highest);
    // The soft limit may go up to the hard one without privileges, and the limits survive execv.
    highest.rlim_cur = highest.rlim_max;
    ::setrlimit(RLIMIT_CORE, &highest);
    // The groups go first, because after setuid the process no longer has the right to change
    // them.
    if (::getuid() != user.user &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user.group) != 0 || ::setuid(user.user) != 0)) {
        ::_exit(125);
    }
    // execv does not search PATH, and after the chdir a relative program would be looked up from
    // folder.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

CrashingProgram::~CrashingProgram() {
    if (!ended_) crash(SIGKILL);
    if (terminal_ >= 0) ::close(terminal_);
}

// screen_ grows over all calls, so text that has already appeared returns at once. The screen also
// comes back when the text never appeared, so the caller has to check for it.
const std::string& CrashingProgram::waitForScreen(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (terminal_ >= 0 && screen_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        char buffer[1024];
        const ssize_t count = ::read(terminal_, buffer, sizeof buffer);
        if (count <= 0) break;
        screen_.append(buffer, static_cast<std::size_t>(count));
    }
    return screen_;
}

// The kernel gives these files to root while a process is not dumpable, and otherwise to its
// effective user.
std::optional<uid_t> CrashingProgram::procOwner() const {
    struct stat status {};
    if (::stat(("/proc/" + std::to_string(pid_) + "/status").c_str(), &status) != 0) return std::nullopt;
    return status.st_uid;
}

std::optional<uid_t> CrashingProgram::realUser() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The line lists the real id first, and stoul skips the tab and stops after one number:
        // "Uid:\t1000\t1001" gives 1000.
        if (line.rfind("Uid:", 0) == 0) return static_cast<uid_t>(std::stoul(line.substr(4)));
    }
    return std::nullopt;
}

// Until the program runs as its user, and from its own start (a change of user makes a process not dumpable
// until it starts a program), its /proc files may be root's for another reason.
bool CrashingProgram::becomesNotDumpable() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code unknown;
    // The exe link names the file with symbolic links resolved, so program_ is resolved before the
    // comparison.
    const auto program = std::filesystem::canonical(program_, unknown);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto running = std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/exe", unknown);
        if (running == program && realUser() == user_.user && procOwner() == 0u) return true;
        ::usleep(10000);
    }
    return false;
}

// Returns the raw waitpid status, to be read with WIFSIGNALED and WTERMSIG. The wait gives the
// process id back to the system, and ended_ keeps the destructor from signalling it again.
int CrashingProgram::crash(int signalNumber) {
    ::kill(pid_, signalNumber);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    return status;
}

// Matches by prefix, so both "core" and "core.1234" count. Subfolders are not searched.
bool coreFileIn(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("core", 0) == 0) return true;
    }
    return false;
}

// A pattern that starts with "|" hands the dump to a program instead of writing a file. The text
// is empty if the setting cannot be read.
std::string corePattern() {
    std::ifstream pattern("/proc/sys/kernel/core_pattern");
    std::string text;
    std::getline(pattern, text);
    return text;
}

}  // namespace kestravon::test
