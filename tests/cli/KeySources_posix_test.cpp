// A key file that gives its bytes only in turn — a FIFO, a pipe as /dev/stdin, a shell's process
// substitution, a device — is read to its end, up to the same limit as a file; what is no source of a key
// is refused with a word that says why.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "CliRun.h"
#include "HeadCommandRun.h"

namespace kestravon::test {
namespace {

using namespace std::chrono_literals;

// Writes the pieces into the FIFO, one after another with a pause between them, as soon as a reader has
// opened it: a reader that takes one read for all gets the first piece only, and one that does not wait for
// the writer reads nothing. Gives up when it goes without a reader having come.
class FifoWriter {
public:
    FifoWriter(std::string path, std::vector<std::string> pieces, std::chrono::milliseconds pause = 100ms)
        : thread_([this, path = std::move(path), pieces = std::move(pieces), pause] {
              // Opening for writing without waiting fails until there is a reader.
              int fifo = -1;
              while (!ending_ && (fifo = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
                  std::this_thread::sleep_for(5ms);
              }
              if (fifo < 0) return;
              ::fcntl(fifo, F_SETFL, 0);
              for (const std::string& piece : pieces) {
                  std::this_thread::sleep_for(pause);
                  // A reader that stopped (the limit) makes writing fail, which ends it here.
                  if (::write(fifo, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
              }
              ::close(fifo);
          }) {}
    ~FifoWriter() {
        ending_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> ending_ = false;
    std::thread thread_;
};

class CliKeySourcesTest : public ::testing::Test {
protected:
    std::string fifo(const char* name = "key.fifo") {
        const std::string path = (folder / name).string();
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    // Runs protect with the key file and expects it refused with status 1, saying why and that nothing was done,
    // the file unchanged.
    void expectRefused(const std::string& keyFile, const std::string& says, const std::string& input = {}) {
        const Bytes before = readBytes(database);
        const ProcessResult result = runCli({"protect", "--key-file", keyFile, "--yes", database}, input);
        EXPECT_EQ(result.exitCode, kFailure) << keyFile << "\n" << printed(result);
        EXPECT_TRUE(contains(result.errors, says)) << printed(result) << "\nlacks: " << says;
        EXPECT_TRUE(contains(result.errors, "Команда не выполнялась.") || contains(result.errors, "Файл не изменён."))
            << printed(result);
        EXPECT_EQ(readBytes(database), before);
        EXPECT_FALSE(anyJournalBeside(database));
    }

    TemporaryFolder folder;
    const std::string database = folder.copyOf("nwind.mdb").string();
    const Bytes plain = readBytes(database);
    const Bytes protectedForm = completedResult(plain, HeadDirection::Protect);
    const std::string key = strongKeyText() + "\n";
    const std::string keyFile = writeKeyFile(folder, key);
};

TEST_F(CliKeySourcesTest, AKeyFromAFifoAPipeOrAProcessSubstitutionProtectsAsAKeyFileDoes) {
    const std::string fifoPath = fifo();
    const struct {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        std::string input;
        bool throughTheFifo = false;
    } cases[] = {
        {"a FIFO written in pieces", KESTRAVON_CLI, {"protect", "--key-file", fifoPath, database}, {}, true},
        {"/dev/stdin reading a pipe", KESTRAVON_CLI, {"protect", "--key-file", "/dev/stdin", database}, key},
        {"/dev/stdin reading a file",
         "/bin/sh",
         {"-c", "exec \"$0\" protect --key-file /dev/stdin \"$1\" < \"$2\"", KESTRAVON_CLI, database, keyFile}},
        {"a process substitution",
         "/bin/bash",
         {"-c", "exec \"$0\" protect --key-file <(cat \"$2\") \"$1\"", KESTRAVON_CLI, database, keyFile}},
    };
    for (const auto& c : cases) {
        std::optional<FifoWriter> writer;
        if (c.throughTheFifo) {
            writer.emplace(fifoPath, std::vector{key.substr(0, 300), key.substr(300, 500), key.substr(800)});
        }
        const ProcessResult result = runProcess(c.program, c.arguments, c.input);
        writer.reset();
        EXPECT_EQ(result.exitCode, kSuccess) << c.what << "\n" << printed(result);
        EXPECT_EQ(result.output, "Готово\n") << c.what;
        EXPECT_EQ(readBytes(database), protectedForm) << c.what;
        writeBytes(database, plain);
    }
}

// A key file that its group or everyone may read is used, with a warning that shows also with -q; one for
// its owner alone, and a pipe, give none.
TEST_F(CliKeySourcesTest, AKeyFileThatOthersMayReadIsWarnedAbout) {
    namespace fs = std::filesystem;
    const std::string warning = "Внимание: файл ключа «" + keyFile + "» могут читать и другие пользователи";
    for (const fs::perms readers : {fs::perms::group_read, fs::perms::others_read}) {
        fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write | readers);
        const ProcessResult result = runCli({"check", "-q", "--key-file", keyFile, database});
        EXPECT_EQ(result.exitCode, kRefused) << printed(result);  // a plain file: the key does not fit it
        EXPECT_TRUE(contains(result.errors, warning)) << printed(result);
        EXPECT_TRUE(contains(result.errors, "chmod go-rwx")) << printed(result);
    }
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write);
    for (const ProcessResult& result : {runCli({"protect", "--key-file", keyFile, database}),
                                        runCli({"unprotect", "--key-file", "/dev/stdin", database}, key)}) {
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        EXPECT_FALSE(contains(result.errors, "Внимание")) << printed(result);
    }
}

TEST_F(CliKeySourcesTest, ASourceThatNeverEndsOrGivesTooMuchIsStoppedByTheLimit) {
    expectRefused("/dev/zero", "в файле ключа «/dev/zero» больше 1024 КБ");
    const std::string flooded = fifo();
    {
        const FifoWriter writer(flooded, {std::string(1024 * 1024, 'Z'), "ZZ"}, 0ms);
        expectRefused(flooded, "больше 1024 КБ");
    }
    // Exactly the limit is read in full, and then is no key.
    const FifoWriter writer(flooded, {std::string(1024 * 1024 - 1, 'Z'), "Z"}, 0ms);
    expectRefused(flooded, "Ключ не распознан: в позиции 1 стоит «Z»");
}

TEST_F(CliKeySourcesTest, WhatGivesNoKeyOrIsNoSourceOfOneIsRefusedClearly) {
    expectRefused("/dev/null", "Ключа нет: в файле ключа «/dev/null» всего 0 символов");
    const std::string silent = fifo();
    {
        const FifoWriter writer(silent, {}, 0ms);
        expectRefused(silent, "Ключа нет");
    }
    expectRefused(folder.path().string(), "это папка");

    const std::string socketPath = (folder / "key.socket").string();
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << socketPath;
    expectRefused(socketPath, "не файл, не канал, не терминал и не символьное устройство");
    ::close(listening);

    // Without a terminal (the tests run the tool without one) there is none to type the key on.
    expectRefused("/dev/tty", "Ключ не прочитан");
}

TEST_F(CliKeySourcesTest, ADiskIsNoKeyFile) {
    const std::string disk = (folder / "disk").string();
    if (::mknod(disk.c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0) {
        GTEST_SKIP() << "no block device can be made here (mknod needs the superuser and a system that allows it)";
    }
    expectRefused(disk, "не файл, не канал, не терминал и не символьное устройство");
}

}  // namespace
}  // namespace kestravon::test
