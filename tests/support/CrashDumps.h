#pragma once
// Crashing a program on purpose to see what it leaves: whether it was dumpable (the system gives the
// /proc files of a process that is not to root) and whether a core file landed. POSIX systems only.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace kestravon::test {

// Who a crashing program runs as: not root, so that /proc tells whether it is dumpable.
struct RunAs {
    uid_t user;
    gid_t group;
};

// The running user, or when that is root the tests' second user (created when missing); nothing when
// none can be had.
std::optional<RunAs> userForCrashes();
// The second user of the tests, whose name begins with "kv" and the branch's name.
extern const char* const kSecondUser;
bool haveSecondUser();

// A copy of a built program that every user can start: the checkout may lie where only its owner can
// enter (a home folder of mode 0700), so the second user is given the program in a folder of its own.
// The programs run this way need nothing beside themselves (they link no library of the build tree).
class ReachableProgram {
public:
    explicit ReachableProgram(const std::filesystem::path& program);

    // The copy, or empty when no folder that every user can enter could be had (whyNot() says why).
    const std::filesystem::path& path() const { return path_; }
    const std::string& whyNot() const { return whyNot_; }

private:
    TemporaryFolder folder_;
    std::filesystem::path path_;
    std::string whyNot_;
};

// A program started as the user in the folder, with core files allowed; on a new pseudo-terminal when
// asked (then terminal() reads what it shows).
class CrashingProgram {
public:
    CrashingProgram(const RunAs& user, const std::filesystem::path& folder, const std::string& program,
                    const std::vector<std::string>& arguments, bool onTerminal);
    CrashingProgram(const CrashingProgram&) = delete;
    CrashingProgram& operator=(const CrashingProgram&) = delete;
    ~CrashingProgram();

    pid_t pid() const { return pid_; }
    // Reads the terminal until it shows the text or a while has passed; everything shown so far.
    const std::string& waitForScreen(const std::string& text);
    // Who owns its /proc files now.
    std::optional<uid_t> procOwner() const;
    // Waits a while for the program, running as its user, to make itself not dumpable; whether it did.
    bool becomesNotDumpable() const;
    // Sends the signal and waits for the end; the wait status.
    int crash(int signalNumber);

private:
    std::optional<uid_t> realUser() const;

    RunAs user_;
    std::string program_;
    pid_t pid_ = -1;
    int terminal_ = -1;
    std::string screen_;
    bool ended_ = false;
};

bool coreFileIn(const std::filesystem::path& folder);
std::string corePattern();

}  // namespace kestravon::test
