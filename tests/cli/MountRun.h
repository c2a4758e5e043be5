#pragma once
// Mounting a protected database with the real kestravon-cli in the tests, and unmounting it again as its
// users do, with fusermount3. Linux only.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ProcessRun.h"

namespace kestravon::test {

// Why this machine cannot mount a FUSE file system (no /dev/fuse, or no right to it), or nothing.
std::string fuseUnavailableReason();

// Whether a file system is mounted on the folder (also one whose serving process has died).
bool isMountPoint(const std::string& folder);

// fusermount3 -u FOLDER, as a user unmounts.
ProcessResult unmountWithFusermount(const std::string& folder);

// Waits until no process holds the database's lock any more, for at most the time given; false when one
// still does.
bool waitUntilUnlocked(const std::string& databasePath, std::chrono::seconds longest = std::chrono::seconds(10));

// Unmounts the folder when it goes, if it is still mounted, so that a failed test leaves no mount behind.
class UnmountedAtEnd {
public:
    explicit UnmountedAtEnd(std::string folder) : folder_(std::move(folder)) {}
    UnmountedAtEnd(const UnmountedAtEnd&) = delete;
    UnmountedAtEnd& operator=(const UnmountedAtEnd&) = delete;
    ~UnmountedAtEnd();

private:
    std::string folder_;
};

// kestravon-cli started with the arguments, without waiting for it: for `mount -f`, which stays until it
// is stopped or the folder is unmounted.
class RunningCli {
public:
    explicit RunningCli(const std::vector<std::string>& arguments);
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;
    // Kills it, if it still runs.
    ~RunningCli();

    // Whether the folder got mounted within the time, while the tool kept running.
    bool waitUntilMounted(const std::string& folder, std::chrono::seconds longest = std::chrono::seconds(10));
    void signal(int number) const;
    // Its exit status, -1 when a signal ended it; waits at most ten seconds, then kills it.
    int waitForExit();
    // What it wrote to standard output and standard error.
    std::string printed() const;

private:
    // Whether it has ended, its status then kept.
    bool ended();

    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
    std::string outputPath_;
};

}  // namespace kestravon::test
