/*
 * Runs the real tool as a child process and watches its mounts from outside, by polling. The waits
 * go through waitFor, which asks again every 20 ms: whether /proc/self/mountinfo lists the folder,
 * whether the database can be locked, or whether the child has ended. RunningCli forks the tool
 * with its output going to a temporary file, and ended() is where its exit status is collected and
 * kept, so the other methods ask it before they trust the process id. The destructors clean up
 * whatever a failed test leaves: the mount, the process and the file.
 */
#include "MountRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "TestFiles.h"
#include "platform/File.h"

namespace kestravon::test {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kFusermount = "/usr/bin/fusermount3";

// The condition is asked before the clock, so even a wait of zero seconds tries once.
template <typename Done>
bool waitFor(std::chrono::milliseconds longest, Done&& done) {
    const auto deadline = Clock::now() + longest;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The mount points in /proc/self/mountinfo write a space, a tab, a line break and a backslash in octal.
std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three digits must follow the backslash: "\040" is 32 in decimal, a space. The loop's own
        // step passes the backslash, i += 3 the digits.
        if (field[i] == '\\' && i + 3 < field.size()) {
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

}  // namespace

std::string fuseUnavailableReason() {
    const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device >= 0) {
        ::close(device);
        return {};
    }
    // Taken at once, because the calls below may overwrite errno.
    const std::string why = std::strerror(errno);
    // Users other than root mount through fusermount3, which may open the device for them.
    if (::geteuid() != 0 && ::access(kFusermount, X_OK) == 0 && std::filesystem::exists("/dev/fuse")) return {};
    return "FUSE cannot be used on this machine: /dev/fuse: " + why;
}

bool isMountPoint(const std::string& folder) {
    // Through its parent: a mount whose serving process died cannot be inspected itself.
    const std::filesystem::path path = std::filesystem::absolute(folder);
    std::error_code failure;
    // The list holds resolved paths, so links in the parent are resolved too. If that fails, the
    // bare name is left, which equals no absolute path, and the answer is false.
    const std::string wanted = (std::filesystem::canonical(path.parent_path(), failure) / path.filename()).string();
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        fields >> id >> parent >> device >> root >> mountPoint;
        if (unescaped(mountPoint) == wanted) return true;
    }
    return false;
}

ProcessResult unmountWithFusermount(const std::string& folder) { return runProcess(kFusermount, {"-u", folder}); }

bool waitUntilUnlocked(const std::string& databasePath, std::chrono::seconds longest) {
    // The File lives for one try only, so the test does not itself go on holding the database.
    return waitFor(longest, [&] {
        File database = File::open(databasePath, File::Access::ReadWrite);
        return database.tryLockExclusive();
    });
}

UnmountedAtEnd::~UnmountedAtEnd() {
    if (!isMountPoint(folder_)) return;
    // Lazily, so that a folder whose serving process hangs or died goes as well.
    runProcess(kFusermount, {"-u", "-z", folder_});
}

RunningCli::RunningCli(const std::vector<std::string>& arguments) {
    outputPath_ =
        (std::filesystem::temp_directory_path() / ("kestravon-test-cli-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(Clock::now().time_since_epoch().count()) + ".out"))
            .string();
    const int output = ::open(outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0) throw std::runtime_error("cannot create " + outputPath_);
    // Built before the fork, since a child forked from a process with threads may not safely
    // allocate memory. The pointers lead into the caller's strings.
    std::vector<char*> argv{const_cast<char*>(KESTRAVON_CLI)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
        // The copies made by dup2 survive execv, unlike the descriptor they come from. If execv
        // fails, _exit ends the child without running the test's own exit handlers.
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execv(KESTRAVON_CLI, argv.data());
        ::_exit(127);
    }
    ::close(output);
}

RunningCli::~RunningCli() {
    // A child already collected must not be killed: its process id may belong to another process
    // by now.
    if (!ended()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove(outputPath_);
}

bool RunningCli::ended() {
    // waitpid reports an ended child only once, so later calls answer from the kept status.
    if (exitStatus_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

bool RunningCli::waitUntilMounted(const std::string& folder, std::chrono::seconds longest) {
    waitFor(longest, [&] { return isMountPoint(folder) || ended(); });
    // Asked afresh, since the wait also stops when the tool ends or the time runs out.
    return isMountPoint(folder) && !ended();
}

void RunningCli::signal(int number) const { ::kill(pid_, number); }

int RunningCli::waitForExit() {
    if (!waitFor(std::chrono::seconds(10), [&] { return ended(); })) {
        ::kill(pid_, SIGKILL);
        // The killed child still has to be collected; its status is then -1, as for any other
        // signal.
        waitFor(std::chrono::seconds(10), [&] { return ended(); });
    }
    return exitStatus_.value_or(-1);
}

std::string RunningCli::printed() const {
    // May be read while the tool still runs, and then gives what it has written so far.
    const Bytes bytes = readBytes(outputPath_);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace kestravon::test
