// What the tool writes, as a user meets it on a POSIX system: outputs that are not ordinary files, the
// temporary file after a failure, a signal or a kill -9, another user's file replaced by root, the
// cause of each failure, a key printed where it cannot go, and crash dumps while a key is in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "CliRun.h"
#include "CommandLineTool.h"
#include "CrashDumps.h"
#include "HeadCommandRun.h"
#include "platform/FileCallHook.h"

namespace kestravon::test {
namespace {

using namespace std::chrono_literals;

// Only the folder's direct entries are looked at, by file name and not by full path, so a matching
// folder higher up does not count. Subfolders and links that lead nowhere are counted like files.
std::size_t countOf(const std::filesystem::path& folder, const std::string& part) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(part) != std::string::npos) ++count;
    }
    return count;
}

// An expected 0 would also hold if temporary files were named differently. The kill test, which
// expects exactly 1, is what ties this name part to the tool.
std::size_t temporariesIn(const std::filesystem::path& folder) { return countOf(folder, ".kestravon-"); }

// A shell script with the tool's path as $1 and the arguments after it.
ProcessResult runScript(const std::string& script, const std::vector<std::string>& arguments = {}) {
    // After -c and the script, sh takes the next word as $0. The "sh" fills that place, which puts
    // the tool's path in $1 and the first extra argument in $2.
    std::vector<std::string> all = {"-c", script, "sh", KESTRAVON_CLI};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProcess("/bin/sh", all);
}

// The effective user is asked for, since that is the one whose rights the kernel checks on files.
bool isRoot() { return ::geteuid() == 0; }

// Mounts made inside a private mount namespace vanish with the script, whatever happens to the test.
bool canMountPrivately() { return isRoot() && runScript("unshare -m true").exitCode == 0; }
constexpr const char* kNoPrivateMounts = "mounting needs root and a private mount namespace (unshare -m)";

// What the second user gets to see of a command run as them.
ProcessResult runAsSecondUser(const std::string& command) {
    // The command is pasted into the script as it is, so the shell splits it at spaces and expands
    // it. Changing user and group this way needs root, so callers check isRoot() first.
    return runScript(std::string("exec setpriv --reuid=") + kSecondUser + " --regid=$(id -g " + kSecondUser +
                     ") --init-groups " + command);
}

// Looks at the path itself and does not follow a link. EXPECT is used because a fatal ASSERT
// cannot stand in a function that returns a value; after a failure the caller gets a zeroed
// structure.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

class CliOutputsTest : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in the order they are declared, and the
    // key, the input and the original bytes below are all made from this folder.
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText() + "\n");
    const std::string input = folder.copyOf("DateTestDatabase.mdb").string();
    // Read before the test body runs, so it holds the database as it was before any command
    // touched it.
    const Bytes original = readBytes(input);
};

TEST_F(CliOutputsTest, AnOutputThatIsNotAnOrdinaryFileIsRefusedEvenWithOverwrite) {
    // Nobody reads from this pipe, so a plain blocking open for writing would hang. The refusal
    // has to come before the tool opens its output.
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // This is the system's real null device. Run as root, a tool that renamed its result over the
    // output would replace it for everyone, which is why its identity is noted here and compared
    // after the commands.
    const struct stat device = statusOf("/dev/null");
    for (const char* command : {"encrypt-file", "decrypt-file"}) {
        for (const std::string& output : {std::string("/dev/null"), fifo}) {
            const ProcessResult result = runCli({command, "--overwrite", "--key-file", key, input, output});
            // This is kFailure and not kRefused, the code for an existing output without
            // --overwrite: here no option would let the command go on.
            EXPECT_EQ(result.exitCode, kFailure) << printed(result);
            EXPECT_TRUE(contains(result.errors, "не обычный файл")) << printed(result);
            EXPECT_TRUE(contains(result.errors, "даже с --overwrite")) << printed(result);
        }
    }
    const struct stat deviceAfter = statusOf("/dev/null");
    EXPECT_TRUE(S_ISCHR(deviceAfter.st_mode));
    // A node put in place of the old one by a rename would have another inode number, even if it
    // were again a character device.
    EXPECT_EQ(deviceAfter.st_ino, device.st_ino);
    EXPECT_EQ(deviceAfter.st_rdev, device.st_rdev);
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
    EXPECT_EQ(temporariesIn(folder.path()), 0u);
    EXPECT_EQ(readBytes(input), original);
}

TEST_F(CliOutputsTest, ALinkThatLeadsNowhereIsAnOutputThatExists) {
    const std::string link = (folder / "link.bin").string();
    // A check for existence that follows links would report nothing here, and the command would go
    // on without --overwrite.
    std::filesystem::create_symlink(folder / "nowhere.bin", link);
    const ProcessResult refused = runCli({"encrypt-file", "--key-file", key, input, link});
    EXPECT_EQ(refused.exitCode, kRefused) << printed(refused);
    EXPECT_TRUE(contains(refused.errors, "уже существует")) << printed(refused);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // If the tool had opened the link for writing, the file would have been created at the link's
    // target, so the target is checked as well as the link.
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere.bin"));

    const ProcessResult replaced = runCli({"encrypt-file", "--overwrite", "--key-file", key, input, link});
    EXPECT_EQ(replaced.exitCode, kSuccess) << printed(replaced);
    // symlink_status does not follow the link. Asking about the path directly would also succeed
    // if the tool had written through the link and left it in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
}

// Each cause of a failure is told apart, and the message names the files the user gave, never the
// temporary file.
TEST_F(CliOutputsTest, EachFailureSaysItsOwnCause) {
    const std::string missingFolder = (folder / "no-such-folder").string();
    ProcessResult result = runCli({"encrypt-file", "--key-file", key, input, missingFolder + "/out.bin"});
    EXPECT_EQ(result.exitCode, kFailure) << printed(result);
    EXPECT_TRUE(contains(result.errors, "папки «" + missingFolder + "» нет")) << printed(result);
    EXPECT_TRUE(contains(result.errors, "не создан.")) << printed(result);
    EXPECT_FALSE(contains(result.errors, ".kestravon-")) << printed(result);

    const std::string closedFolder = (folder / "closed").string();
    std::filesystem::create_directory(closedFolder);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);  // the second user may enter
    std::filesystem::permissions(input, std::filesystem::perms::all);
    std::filesystem::permissions(key, std::filesystem::perms::all);
    // Permission bits do not stop root from creating files, so a root run has to hand the command
    // to another user. That user must be able to enter the test folder and read the key and the
    // input, hence the wide permissions above.
    if (isRoot()) {
        if (!haveSecondUser()) GTEST_SKIP() << "no second user could be created";
        result = runAsSecondUser(std::string(KESTRAVON_CLI) + " encrypt-file --key-file " + key + " " + input + " " +
                                 closedFolder + "/out.bin");
    } else {
        // Without the write bit no file can be created in the folder. Read and enter stay, so that
        // the count of temporary files below can still list it.
        std::filesystem::permissions(closedFolder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        result = runCli({"encrypt-file", "--key-file", key, input, closedFolder + "/out.bin"});
    }
    EXPECT_EQ(result.exitCode, kFailure) << printed(result);
    EXPECT_TRUE(contains(result.errors, "нет прав на создание файлов в папке «" + closedFolder + "»"))
        << printed(result);
    EXPECT_EQ(temporariesIn(closedFolder), 0u);
}

TEST_F(CliOutputsTest, AFullDiskAndAnOutputMountedByItselfAreToldApart) {
    if (!canMountPrivately()) GTEST_SKIP() << kNoPrivateMounts;
    const std::string small = (folder / "small").string();
    std::filesystem::create_directory(small);
    // 256 KiB of input cannot fit on the 64 KiB disk mounted below, so the space runs out while
    // the output is being written.
    writeBytes(folder / "large.bin", patternBytes(256 * 1024));
    const std::string largeInput = (folder / "large.bin").string();
    // The status is printed because the script's own exit code is that of ls. The listing has to
    // be made inside the script too, as the mount is gone once it ends.
    const std::string full = "mount -t tmpfs -o size=64k tmpfs " + small + " && \"$1\" encrypt-file --key-file " + key +
                             " " + largeInput + " " + small + "/out.bin; echo \"status $?\"; ls -A " + small;
    // The inner script stands in single quotes, so its "$1" is expanded by the inner shell, which
    // gets the tool's path passed on as its own first argument. A single quote in one of the paths
    // would end the script early.
    ProcessResult result = runScript("exec unshare -m sh -c '" + full + "' sh \"$1\"");
    EXPECT_TRUE(contains(result.output, "status 1")) << printed(result);
    EXPECT_TRUE(contains(result.errors, "на диске нет места для файла «" + small + "/out.bin»")) << printed(result);
    EXPECT_FALSE(contains(result.output, "kestravon")) << printed(result);  // no temporary file stayed

    // A file mounted over the output by itself (as containers do) cannot be replaced by a rename.
    const std::string output = (folder / "mounted.bin").string();
    writeBytes(output, {1, 2, 3});
    const std::string bound = "mount --bind " + input + " " + output +
                              " && \"$1\" encrypt-file --overwrite --key-file " + key + " " + largeInput + " " +
                              output + "; echo \"status $?\"";
    result = runScript("exec unshare -m sh -c '" + bound + "' sh \"$1\"");
    EXPECT_TRUE(contains(result.output, "status 1")) << printed(result);
    EXPECT_TRUE(contains(result.errors, "нельзя заменить: он подключён отдельно от своей папки")) << printed(result);
    EXPECT_TRUE(contains(result.errors, "Файл «" + output + "» не изменён.")) << printed(result);
    // The mount existed only in the script's namespace, so here the path shows the file that lay
    // beneath it, with its three bytes.
    EXPECT_EQ(readBytes(output), (Bytes{1, 2, 3}));
    EXPECT_EQ(temporariesIn(folder.path()), 0u);
}

// Standard error of the tool run inside this process, which the file-call hook can reach.
class CapturedErrors {
public:
    // Points descriptor 2 of the whole test process at the file, so whatever the process writes to
    // standard error in the meantime lands there too. The copy in saved_ is what leads back to the
    // real stream.
    explicit CapturedErrors(const std::filesystem::path& file) : file_(file) {
        saved_ = ::dup(STDERR_FILENO);
        const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(descriptor, STDERR_FILENO);
        ::close(descriptor);
    }
    ~CapturedErrors() { restore(); }
    // Ends the capture before reading: what is written to standard error afterwards goes to the
    // real stream and is not part of a later text().
    std::string text() {
        restore();
        const Bytes bytes = readBytes(file_);
        return std::string(bytes.begin(), bytes.end());
    }

private:
    void restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        // Marks the stream as put back. The destructor runs after text() has restored it, and must
        // not use a descriptor number that is already closed.
        saved_ = -1;
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

TEST_F(CliOutputsTest, AnInputThatShrinksWhileItIsReadIsNamedAsSuch) {
    const std::string output = (folder / "out.bin").string();
    CapturedErrors errors(folder / "errors.txt");
    // The hook lives only inside this lambda, so it is gone before the test itself reads files.
    // The tool runs in this process and not through runCli, since a hook set here would not exist
    // in a child process.
    const int exitCode = [&] {
        const FileCallHookScope shrinking([&](FileOperation operation, const std::string& path) {
            // The cut comes when the tool reads its input. Repeating it at later reads changes
            // nothing, as the file already has 1000 bytes.
            if (operation == FileOperation::Read && path == input) std::filesystem::resize_file(input, 1000);
            return 0;
        });
        return cli::runCommandLine({"encrypt-file", "--key-file", key, input, output});
    }();
    const std::string text = errors.text();
    EXPECT_EQ(exitCode, kFailure) << text;
    EXPECT_TRUE(contains(text, "стал короче, пока его читали")) << text;
    EXPECT_TRUE(contains(text, "Файл «" + output + "» не создан.")) << text;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(temporariesIn(folder.path()), 0u);
}

// Run as root in place on another user's file, the result is still that user's, who can read it.
TEST_F(CliOutputsTest, RootCipheringAnotherUsersFileInPlaceKeepsItTheirs) {
    if (!isRoot()) GTEST_SKIP() << "only root can work on another user's file";
    if (!haveSecondUser()) GTEST_SKIP() << "no second user could be created";
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    // With mode 0640 others have no access. If the result came out as root's with root's group,
    // its former owner could no longer read it, and the cat below would fail.
    ASSERT_EQ(runScript(std::string("chown ") + kSecondUser + ":$(id -g " + kSecondUser + ") " + input +
                        " && chmod 0640 " + input)
                  .exitCode,
              0);
    const struct stat before = statusOf(input);
    // Had the file stayed root's, the comparisons of owners below would hold without the tool
    // doing anything.
    ASSERT_NE(before.st_uid, 0u);

    const ProcessResult encrypted = runCli({"encrypt-file", "--overwrite", "--key-file", key, input, input});
    EXPECT_EQ(encrypted.exitCode, kSuccess) << printed(encrypted);
    const struct stat after = statusOf(input);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // The mask drops the file type bits and keeps the permissions together with the set-user,
    // set-group and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    const ProcessResult read = runAsSecondUser("cat " + input);
    EXPECT_EQ(read.exitCode, 0) << printed(read);
    EXPECT_EQ(Bytes(read.output.begin(), read.output.end()), readBytes(input));

    // The way back is done in place too, so the owner has to survive two replacements and the
    // content has to return to the original bytes.
    EXPECT_EQ(runCli({"decrypt-file", "--overwrite", "--key-file", key, input, input}).exitCode, kSuccess);
    EXPECT_EQ(readBytes(input), original);
    EXPECT_EQ(statusOf(input).st_uid, before.st_uid);
}

// A program running the tool in the background: its process and how it ended. Its standard input is the
// descriptor given, else the null device.
class BackgroundCli {
public:
    explicit BackgroundCli(const std::vector<std::string>& arguments, int standardInput = -1) {
        pid_ = ::fork();
        // The child only rearranges its three standard streams and becomes the tool. dup2 gives
        // the copies no close-on-exec flag, so they stay open in the tool even when the descriptor
        // given was marked for closing.
        if (pid_ == 0) {
            const int nothing = ::open("/dev/null", O_RDWR);
            ::dup2(standardInput >= 0 ? standardInput : nothing, STDIN_FILENO);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(nothing, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(KESTRAVON_CLI)};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            // execv finds the end of the arguments by this null. If it fails, _exit ends the child
            // at once with 127, without running the exit handlers of the copied test process.
            argv.push_back(nullptr);
            ::execv(KESTRAVON_CLI, argv.data());
            ::_exit(127);
        }
    }
    ~BackgroundCli() {
        // A program not yet waited for is killed and then collected, so neither it nor a zombie
        // outlives this object. Once it has been collected its number may belong to another
        // process, which ended_ guards against.
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    pid_t pid() const { return pid_; }
    int wait() {
        // A signal arriving in the test process can interrupt the wait without the program having
        // ended, so the wait is repeated.
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// Starts the tool writing into the folder (reading standard input from the descriptor given) and sends the
// signal as soon as its temporary file appears. The status of the ended program, or nothing when it was
// done before the signal could reach it.
std::optional<int> signalWhileWriting(const TemporaryFolder& folder, const std::vector<std::string>& arguments,
                                      int signalNumber, int standardInput = -1) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    EXPECT_GE(watch, 0);
    // The watch has to be in place before the program starts below; otherwise a temporary file
    // made quickly would go unnoticed.
    EXPECT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE), 0);
    BackgroundCli cli(arguments, standardInput);
    // The events are read in place through a pointer to inotify_event, so the buffer needs that
    // type's alignment.
    alignas(inotify_event) char events[4096];
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (bool seen = false; !seen && std::chrono::steady_clock::now() < deadline;) {
        pollfd watched{watch, POLLIN, 0};
        // Waiting at most 100 ms at a time lets the loop look at its deadline. If no temporary
        // file shows up within 30 seconds, the signal is sent all the same.
        if (::poll(&watched, 1, 100) <= 0) continue;
        const ssize_t count = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && std::string(event->name).find(".kestravon-") != std::string::npos) seen = true;
            // Events differ in length: a 16-byte header, then len bytes for the name with its
            // padding. With a len of 32 the next event begins 48 bytes further on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::kill(cli.pid(), signalNumber);
    ::close(watch);
    const int status = cli.wait();
    // An ordinary exit means no signal ended the program, whatever its exit code. A tool that
    // caught the signal and then called exit would count as done, too.
    if (WIFEXITED(status)) return std::nullopt;
    return status;
}

class CliInterruptionTest : public CliOutputsTest {
protected:
    // SetUp runs after all members have been initialised, so the path declared below it is ready.
    void SetUp() override { writeBytes(large, patternBytes(64 * 1024 * 1024)); }

    // Large enough that writing it takes a while after the temporary file appears.
    const std::string large = (folder / "large.bin").string();
    const std::string output = (folder / "out.bin").string();
    // Lies in the output before a command starts, so that a replaced or partly written output can
    // be told from an untouched one.
    const Bytes kept = patternBytes(100, 7);
};

TEST_F(CliInterruptionTest, AnInterruptedCommandLeavesNoTemporaryFileAndTheOutputAsItWas) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        writeBytes(output, kept);
        std::optional<int> status;
        for (int attempt = 0; attempt < 3 && !status; ++attempt) {
            status = signalWhileWriting(folder, {"encrypt-file", "--overwrite", "--key-file", key, large, output},
                                        signalNumber);
            // A command that finished has replaced the output, so the next attempt needs the old
            // content back for the comparison at the end.
            if (!status) writeBytes(output, kept);  // done before the signal came: once more
        }
        ASSERT_TRUE(status) << "the command was always done before signal " << signalNumber << " reached it";
        // The program must die of the very signal it was sent. That is how a shell or another
        // parent learns that the command was interrupted.
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) << signalNumber;
        EXPECT_EQ(temporariesIn(folder.path()), 0u) << signalNumber;
        EXPECT_EQ(readBytes(output), kept) << signalNumber;
    }
}

TEST_F(CliInterruptionTest, AnOutputFileFedFromAPipeIsNotWrittenHalf) {
    // The tool has part of its input and waits for the rest, which never comes.
    int pipeEnds[2];
    // Close-on-exec keeps the tool from inheriting these two descriptors; it gets only the copy of
    // the read end made as its standard input.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    const Bytes part = patternBytes(4096);
    // Nobody reads yet, so the write must fit into the pipe's buffer or it would block here for
    // good. 4096 bytes do fit.
    ASSERT_EQ(::write(pipeEnds[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
    writeBytes(output, kept);
    // The write end stays open in this process until the call returns, so the tool meets no end of
    // input and cannot finish on its own. That is why one attempt is enough here, unlike with the
    // large file.
    const std::optional<int> status = signalWhileWriting(
        folder, {"encrypt-file", "--base64", "--overwrite", "--key-file", key, "-", output}, SIGTERM, pipeEnds[0]);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ASSERT_TRUE(status) << "the command ended before its input did";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
    EXPECT_EQ(temporariesIn(folder.path()), 0u);
    EXPECT_EQ(readBytes(output), kept);
}

TEST_F(CliInterruptionTest, WhatAKillLeavesTheNextCommandOnTheSameOutputRemoves) {
    writeBytes(output, kept);
    std::optional<int> status;
    for (int attempt = 0; attempt < 3 && !status; ++attempt) {
        status = signalWhileWriting(folder, {"decrypt-file", "--overwrite", "--key-file", key, large, output}, SIGKILL);
    }
    ASSERT_TRUE(status) << "the command was always done before the kill reached it";
    // SIGKILL cannot be caught, so the tool has no chance to clean up. The steps below mean
    // something only with exactly one leftover present.
    ASSERT_EQ(temporariesIn(folder.path()), 1u) << "a kill -9 leaves the temporary file";
    EXPECT_EQ(readBytes(output), kept);

    // Another command's output in the same folder leaves it alone; the next one on the same output removes it.
    EXPECT_EQ(runCli({"encrypt-file", "--key-file", key, input, (folder / "other.bin").string()}).exitCode, kSuccess);
    // Still 1 means two things: the other command removed its own temporary file, and it did not
    // take the leftover for its own.
    EXPECT_EQ(temporariesIn(folder.path()), 1u);
    const ProcessResult next = runCli({"encrypt-file", "--overwrite", "--key-file", key, input, output});
    EXPECT_EQ(next.exitCode, kSuccess) << printed(next);
    EXPECT_EQ(temporariesIn(folder.path()), 0u);
}

TEST(CliGenKeyOutput, AKeyThatCannotBeWrittenOutIsAFailure) {
    // Every write to /dev/full fails for want of space, and >&- starts the tool with descriptor 1
    // closed. A tool that ignored the result of its writing would report success in both cases
    // while the key was lost.
    const struct {
        const char* what;
        const char* script;
        const char* reason;
    } cases[] = {
        {"a full device", "\"$1\" genkey > /dev/full", "на диске нет свободного места"},
        {"no standard output", "\"$1\" genkey >&-", "поток закрыт"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = runScript(c.script);
        EXPECT_EQ(result.exitCode, kFailure) << c.what << "\n" << printed(result);
        EXPECT_TRUE(contains(result.errors, "Ключ не выведен")) << c.what << "\n" << printed(result);
        EXPECT_TRUE(contains(result.errors, c.reason)) << c.what << "\n" << printed(result);
    }
}

TEST(CliGenKeyOutput, AFullDiskIsAFailureAndLeavesNoKeyFile) {
    if (!canMountPrivately()) GTEST_SKIP() << kNoPrivateMounts;
    TemporaryFolder folder;
    const std::string disk = folder.path().string();
    // The disk is filled first, so that the key finds no room.
    const std::string script = "mount -t tmpfs -o size=8k tmpfs " + disk + " && (cat /dev/zero > " + disk +
                               "/filler 2>/dev/null; true) && \"$1\" genkey > " + disk +
                               "/printed.key; echo \"status $?\"; "
                               "\"$1\" genkey -o " +
                               disk + "/new.key; echo \"status $?\"; ls -A " + disk;
    const ProcessResult result = runScript("exec unshare -m sh -c '" + script + "' sh \"$1\"");
    // The shell creates printed.key for its redirection before the tool starts, so that name is
    // listed although no key was written. new.key is the tool's own output and must be missing.
    EXPECT_EQ(result.output, "status 1\nstatus 1\nfiller\nprinted.key\n") << printed(result);
    EXPECT_TRUE(contains(result.errors, "Ключ не выведен")) << printed(result);
    EXPECT_TRUE(contains(result.errors, "Ключ не записан.")) << printed(result);
}

// exFAT through FUSE, on a loop device, gives every file the same permissions.
TEST(CliGenKeyOutput, OnAFileSystemWithoutPermissionsTheKeyFileSaysSo) {
    if (!canMountPrivately()) GTEST_SKIP() << kNoPrivateMounts;
    if (runScript("command -v mkfs.exfat && command -v mount.exfat-fuse && command -v losetup && test -c /dev/fuse")
            .exitCode != 0) {
        GTEST_SKIP() << "no exFAT through FUSE here (exfatprogs, exfat-fuse, losetup, /dev/fuse)";
    }
    TemporaryFolder folder;
    const std::string image = (folder / "exfat.img").string();
    const std::string mounted = (folder / "mounted").string();
    std::filesystem::create_directory(mounted);
    // Exit code 99 stands for a failed preparation: the image, the file system or the loop device.
    // The loop device does not belong to the mount namespace and would outlast it, so the script
    // unmounts and then releases it itself.
    const std::string script = "truncate -s 8M " + image + " && mkfs.exfat " + image +
                               " >/dev/null && device=$(losetup -f --show " + image +
                               ") || exit 99; unshare -m sh -c 'mount.exfat-fuse -o uid=0 \"$2\" " + mounted +
                               " >/dev/null && "
                               "\"$1\" genkey -o " +
                               mounted + "/new.key; echo \"status $?\"; printf plain > " + mounted +
                               "/in.bin; "
                               "\"$1\" genkey > " +
                               mounted + "/k; \"$1\" encrypt-file --key-file " + mounted + "/k " + mounted +
                               "/in.bin " + mounted + "/in.bin --overwrite; echo \"status $?\"; ls -A " + mounted +
                               "; umount " + mounted + "' sh \"$1\" \"$device\"; losetup -d \"$device\"";
    const ProcessResult result = runScript(script);
    if (result.exitCode == 99) GTEST_SKIP() << "no loop device could be had: " << result.errors;
    EXPECT_TRUE(contains(result.errors, "Файловая система не сохраняет права доступа")) << printed(result);
    EXPECT_TRUE(contains(result.output, "Ключ записан в файл")) << printed(result);
    // Every file has the same permissions here, so the tool must not claim that only the owner can
    // read the key.
    EXPECT_FALSE(contains(result.output, "читать его может только владелец")) << printed(result);
    // The first status is that of genkey -o. The second genkey prints into the file k and adds
    // nothing here, so the message of encrypt-file and its status follow directly.
    EXPECT_TRUE(contains(result.output, "status 0\nГотово\nstatus 0\n")) << printed(result);
    EXPECT_FALSE(contains(result.output, ".kestravon-")) << printed(result);
}

// With standard output closed, no file that the tool opens takes its place: "Готово" must not land in the
// database.
TEST_F(CliOutputsTest, WithoutStandardOutputTheDatabaseReceivesNoMessage) {
    const std::string compared = (folder / "compared.mdb").string();
    std::filesystem::copy_file(input, compared);
    // The copy is protected with standard output open and serves as the model. Comparing the two
    // needs the same database and key to give the same bytes each time.
    ASSERT_EQ(runCli({"protect", "--key-file", key, compared}).exitCode, kSuccess);

    // A newly opened file gets the lowest free descriptor. With 1 closed, that could be the
    // database, and text meant for standard output would then be written into it.
    const ProcessResult result = runScript("\"$1\" protect --key-file " + key + " " + input + " >&-");
    EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
    EXPECT_TRUE(contains(result.errors, "Сообщение «Готово» не удалось вывести")) << printed(result);
    EXPECT_EQ(readBytes(input), readBytes(compared));
}

// A protect that crashes while it waits at its question (the key read, in memory) leaves no core file: the
// tool is not dumpable. A program that is dumpable, crashing the same way, shows that a core file would land.
TEST_F(CliOutputsTest, ACrashWhileTheKeyIsInMemoryLeavesNoCoreFile) {
    const auto user = userForCrashes();
    if (!user) GTEST_SKIP() << "no second user could be created to run the crashing tool as";
    const ReachableProgram program(KESTRAVON_CLI);
    if (program.path().empty()) GTEST_SKIP() << program.whyNot();
    const std::string weakKey = writeKeyFile(folder, weakKeyText(), "weak.key");
    const std::filesystem::path crashFolder = folder / "crash";
    const std::filesystem::path controlFolder = folder / "control";
    // The crashing user must be able to write into both folders. Otherwise a missing core file
    // would say nothing about the tool.
    for (const auto& path : {folder.path(), crashFolder, controlFolder}) {
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::all);
    }
    std::filesystem::permissions(input, std::filesystem::perms::all);
    std::filesystem::permissions(weakKey, std::filesystem::perms::all);

    // The weak key is what this test gives to protect, which then stops at its [y/N] question.
    // Waiting for that text makes sure the crash comes after the key was read.
    CrashingProgram tool(*user, crashFolder, program.path().string(), {"protect", "--key-file", weakKey, input}, true);
    ASSERT_TRUE(contains(tool.waitForScreen("[y/N] "), "[y/N] ")) << tool.waitForScreen("[y/N] ");
    EXPECT_TRUE(tool.becomesNotDumpable()) << "the tool holding the key is dumpable";
    const int status = tool.crash(SIGABRT);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(status));
    // Checked besides the status flag: the flag tells whether the kernel made a dump, the folder
    // whether a file arrived.
    EXPECT_FALSE(coreFileIn(crashFolder));
    // The question was never answered, so the database must still be as it was.
    EXPECT_EQ(readBytes(input), original);

    // exec turns the shell into sleep within the same process, so the signal reaches the process
    // that printed "waiting".
    CrashingProgram control(*user, controlFolder, "/bin/sh", {"-c", "echo waiting; exec sleep 30"}, true);
    control.waitForScreen("waiting");
    // The /proc entries of a dumpable process belong to its user, those of one that is not
    // dumpable to root. This shows the control to be dumpable.
    EXPECT_EQ(control.procOwner(), user->user);
    const int controlStatus = control.crash(SIGABRT);
    // If even the control leaves no core file, its absence for the tool proves nothing, so the
    // test is reported as skipped and not as passed.
    if (!WCOREDUMP(controlStatus) || !coreFileIn(controlFolder)) {
        GTEST_SKIP() << "core files do not land in the crashing program's folder here (core_pattern " << corePattern()
                     << "), so only the tool's /proc was seen to be root's";
    }
}

}  // namespace
}  // namespace kestravon::test
