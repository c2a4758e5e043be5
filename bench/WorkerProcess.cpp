/*
 * Measures a command's time and peak memory by starting this same program again as a launcher. The
 * launcher's runAsWorker call leads to measure, which runs the command and writes its peak to a
 * temporary file; runMeasured waits, then reads and removes that file. The commands that
 * encryptFileCommand builds come back through runAsWorker too, so the argument order must match on
 * both sides.
 */
#include "WorkerProcess.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "OpenSSLPeer.h"
#include "cipher/clsRC4.h"
#include "platform/Utf8.h"

extern char** environ;

namespace kestravon::bench {
namespace {

const std::string kEncryptFile = "--encrypt-file";
const std::string kMeasure = "--measure";

std::string selfPath() {
    char path[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0) throw std::runtime_error("cannot find the benchmark program");
    return std::string(path, static_cast<std::size_t>(length));
}

// Starts the command and waits for it; returns its exit status, 127 when it could not start.
int spawnAndWait(const std::vector<std::string>& command, struct rusage* usage) {
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 127;
    int status = 0;
    struct rusage ignored {};
    if (::wait4(child, &status, 0, usage != nullptr ? usage : &ignored) != child) return 127;
    // A child ended by a signal has no exit status; 128 stands for it, so it still counts as a
    // failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The launcher: forks from its own small memory, so that the command's reported peak is its own.
int measure(const std::string& resultPath, const std::vector<std::string>& command) {
    const pid_t child = ::fork();
    // execvp returns only on failure; _exit then ends the child without flushing stream buffers
    // copied from the launcher.
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return 127;
    // The temporary stream closes at the end of this statement, so the figure is written before
    // the launcher exits.
    std::ofstream(resultPath) << usage.ru_maxrss << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

ProcessResult runMeasured(const std::vector<std::string>& command) {
    const std::string resultPath =
        (std::filesystem::temp_directory_path() / ("kestravon-bench-peak-" + std::to_string(::getpid()))).string();
    std::vector<std::string> launcher = {selfPath(), kMeasure, resultPath};
    launcher.insert(launcher.end(), command.begin(), command.end());
    // The time includes starting the launcher and the command, not just the command's work.
    const auto start = std::chrono::steady_clock::now();
    const int status = spawnAndWait(launcher, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) throw std::runtime_error(command.front() + " failed");
    double peakKiB = 0;
    std::ifstream(resultPath) >> peakKiB;
    std::filesystem::remove(resultPath);
    // Linux gives ru_maxrss in KiB: 51200 becomes 50 MiB.
    return {seconds, peakKiB / 1024.0};
}

std::vector<std::string> encryptFileCommand(const std::string& in, const std::string& out, bool inBase64) {
    return {selfPath(), kEncryptFile, in, out, inBase64 ? "1" : "0"};
}

bool runAsWorker(int argc, char** argv, int& exitCode) {
    if (argc == 5 && argv[1] == kEncryptFile) {
        clsRC4 cipher;
        exitCode = cipher.EncryptFile_(fromUtf8(argv[2]), fromUtf8(argv[3]), true, kOurKey, argv[4][0] == '1') ? 0 : 1;
        return true;
    }
    // At least four arguments means the command has at least its program name, which measure needs
    // for argv[0].
    if (argc >= 4 && argv[1] == kMeasure) {
        exitCode = measure(argv[2], std::vector<std::string>(argv + 3, argv + argc));
        return true;
    }
    return false;
}

}  // namespace kestravon::bench
