// mount from the command line: a protected database served deciphered through FUSE, read by mdbtools,
// written through by several programs at once, killed in the middle of writes, and refused where
// unprotect refuses.
#include <gtest/gtest.h>

#include "CliRun.h"

#ifdef __linux__
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "MountRun.h"
#include "protect/CompanionFiles.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"
#endif

namespace kestravon::test {
namespace {

#ifdef _WIN32
// The test creates neither the key file nor the database it names, so the answer has to be about
// the platform and not about a missing file.
TEST(CliMountTest, SaysThatItWorksOnlyOnLinux) {
    const ProcessResult result = runCli({"mount", "--key-file", "key.txt", "db.mdb", "mnt"});
    EXPECT_EQ(result.exitCode, kFailure) << printed(result);
    EXPECT_TRUE(contains(result.errors, "только в Linux")) << printed(result);
}
#else

// Both file extensions are covered, since the test that loops over these takes two .mdb files and
// one .accdb through the same mount and unmount.
const char* const kFixtures[] = {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"};

// A line break at the end of the text adds no empty last line: "a\nb\n" gives two lines, and empty
// text gives none. The check for a non-empty table list relies on that.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The MDB tools convert table names through the locale's character set: they run in the UTF-8 locale
// that every system has, whatever locale of messages the tests speak in (which may not be installed).
ProcessResult runMdbTool(const std::string& tool, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"LC_ALL=C.UTF-8", "/usr/bin/" + tool});
    return runProcess("/usr/bin/env", arguments);
}

std::vector<std::string> tablesOf(const std::string& database) {
    const ProcessResult listed = runMdbTool("mdb-tables", {"-1", database});
    EXPECT_EQ(listed.exitCode, 0) << printed(listed);
    return linesOf(listed.output);
}

std::string exportOf(const std::string& database, const std::string& table) {
    const ProcessResult exported = runMdbTool("mdb-export", {database, table});
    EXPECT_EQ(exported.exitCode, 0) << table << ": " << printed(exported);
    return exported.output;
}

// A set, because the order in which a folder lists its entries is unspecified. The names come
// without their folder, so a listing of the mount can be compared with plain literals.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The bytes of a protected file with its head deciphered by the tests' key, as unprotect would make them.
Bytes deciphered(Bytes bytes) {
    ProtectedHead head{};
    const std::size_t inHead = std::min(bytes.size(), head.size());
    std::copy_n(bytes.begin(), inHead, head.begin());
    cipherHead(head, DerivedKey(keyVector("cyrillic-exact").keyText));
    std::copy_n(head.begin(), inHead, bytes.begin());
    return bytes;
}

// O_CLOEXEC keeps the descriptor out of the programs that the tests start meanwhile. One inherited
// by a child would keep the mount busy, and fusermount3 -u would then fail. The mode matters only
// to a caller that passes O_CREAT.
int openServed(const std::string& path, int flags = O_RDWR) { return ::open(path.c_str(), flags | O_CLOEXEC, 0644); }

class CliMountTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test's body from running. The real databases get a folder of
    // their own, because the mount shows the files beside the database: with the key file in the
    // same folder, the expected listings would not hold.
    void SetUp() override {
        if (const std::string why = fuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
        std::filesystem::create_directory(data);
        std::filesystem::create_directory(mountPoint);
    }

    // A copy of the fixture protected by the tool's own protect command.
    std::string protectedCopyOf(const char* fixture) {
        // copy_file throws when the target exists, so a test can take one copy of a given fixture,
        // unless it removes the earlier one first.
        const auto copy = data / fixture;
        std::filesystem::copy_file(testDataPath(fixture), copy);
        const ProcessResult result = runCli({"protect", "--key-file", key, copy.string()});
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        return copy.string();
    }

    // Options go before the two positional arguments, the database and then the folder. Without -f
    // the command returns while the folder goes on being served, which is why callers can look
    // into the mount right after this call.
    ProcessResult mount(const std::string& database, const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments = {"mount", "--key-file", key};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(database);
        arguments.push_back(mountPoint);
        return runCli(arguments);
    }

    // The exit status and the message are the tool's own word; isMountPoint asks the system. A
    // mount with -q cannot be checked here, since it prints no message.
    void expectMounted(const ProcessResult& result) {
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        EXPECT_TRUE(contains(result.output, "подключён")) << printed(result);
        EXPECT_TRUE(isMountPoint(mountPoint)) << printed(result);
    }

    // A refusal has to fail in the expected way: the exit status tells refused, failed and settled
    // apart, and the text is looked for in standard error, not in standard output.
    void expectNotMounted(const ProcessResult& result, int exitCode, const std::string& says) {
        EXPECT_EQ(result.exitCode, exitCode) << printed(result);
        EXPECT_TRUE(contains(result.errors, says)) << printed(result) << "\nlacks: " << says;
        EXPECT_FALSE(isMountPoint(mountPoint));
    }

    // Unmounts as a user does and waits for the tool to let the database go.
    void unmount(const std::string& database) {
        // The return of fusermount3 does not mean that the serving process has ended. The wait for
        // its lock makes sure that a test reading the real file afterwards sees it as the tool
        // finally left it, and that the next command is not refused because of the old mount.
        const ProcessResult result = unmountWithFusermount(mountPoint);
        EXPECT_EQ(result.exitCode, 0) << printed(result);
        EXPECT_TRUE(waitUntilUnlocked(database)) << "the tool still holds " << database;
        EXPECT_FALSE(isMountPoint(mountPoint));
    }

    std::string served(const std::string& name) const { return mountPoint + "/" + name; }

    // The protect command's result for a plain file of these bytes, which need not look like an Access file.
    Bytes protectedByTheTool(const Bytes& plain) {
        // This is the yardstick for what a mount wrote: the finished plain content goes through
        // the protect command in one piece, and the real file has to match it byte for byte. The
        // scratch file lies outside the data folder, so it cannot show up in a mount's listing.
        const auto scratch = folder / "expected.mdb";
        writeBytes(scratch, plain);
        const ProcessResult result = runCli({"protect", "--key-file", key, "--yes", scratch.string()});
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        return readBytes(scratch);
    }

    // The order of these members matters. The folder comes first because the initializers below
    // use its path, and the unmounting guard comes last because members are destroyed in reverse:
    // the mount has to be gone before the temporary folder that contains it is cleaned up.
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
    const std::filesystem::path data = folder / "data";
    const std::string mountPoint = utf8Path(folder / "mnt");
    UnmountedAtEnd unmountedAtEnd{mountPoint};
};

TEST_F(CliMountTest, EveryFixtureReadsThroughTheMountAsThePlainFile) {
    for (const char* fixture : kFixtures) {
        const std::string database = protectedCopyOf(fixture);
        // Kept to show at the end that reading alone, by the test and by mdbtools, changes no byte
        // of the real file.
        const Bytes protectedBytes = readBytes(database);
        const std::string plain = testDataPath(fixture).string();
        expectMounted(mount(database));
        EXPECT_EQ(namesIn(mountPoint), std::set<std::string>{fixture});

        EXPECT_EQ(readBytes(served(fixture)), readBytes(plain)) << fixture;
        // The byte comparison above reads the file from start to end. The mdbtools programs reach
        // it as a database reader does, and comparing table by table names the place where a
        // difference lies.
        const std::vector<std::string> tables = tablesOf(served(fixture));
        EXPECT_FALSE(tables.empty()) << fixture;
        EXPECT_EQ(tables, tablesOf(plain)) << fixture;
        for (const std::string& table : tables) {
            EXPECT_EQ(exportOf(served(fixture), table), exportOf(plain, table)) << fixture << ", table " << table;
        }

        unmount(database);
        EXPECT_EQ(readBytes(database), protectedBytes) << fixture;
        // The mount lists the other files of the data folder too, so a copy left here would appear
        // in the next pass and break its check for a single name.
        std::filesystem::remove(database);
    }
}

// Writers of their own parts of the file (inside the head, across its end and beyond) and readers of parts
// that nobody writes, all at once through their own descriptors, as several programs would.
TEST_F(CliMountTest, ConcurrentWritesReachTheRealFileProtectedAsTheProtectCommandWouldLeaveIt) {
    const std::string database = protectedCopyOf("nwind.mdb");
    Bytes expected = readBytes(testDataPath("nwind.mdb"));
    expectMounted(mount(database));
    const std::string file = served("nwind.mdb");

    // The 100 stripes cover the first 300000 bytes, and the fixture has to be at least that long:
    // the readers compare with the expected bytes at these offsets, and the writes are later
    // copied over them in place.
    constexpr std::size_t kStripe = 3000;  // stripes that line up neither with pages nor with the head's end
    constexpr std::size_t kStripes = 100;
    constexpr std::size_t kWriters = 4;
    constexpr std::size_t kReaderResidue = kWriters;  // every fifth stripe is only read
    struct Write {
        std::size_t offset;
        Bytes bytes;
    };
    std::vector<std::vector<Write>> writes(kWriters);
    // The seed is fixed, so each run makes the same writes. They are all prepared before a thread
    // starts, so the generator is not shared between threads and the expected content can be
    // worked out afterwards from the same lists.
    std::mt19937 random(11);
    for (std::size_t writer = 0; writer < kWriters; ++writer) {
        for (int round = 0; round < 60; ++round) {
            // Each writer keeps to its own residue modulo 5. With 7 drawn, writer 2 gets stripe 7
            // * 5 + 2 = 37, which starts at 111000. A start of 2990 leaves a length of 1 to 10, so
            // the write ends at 114000 at the latest and does not touch the next writer's stripe.
            const std::size_t stripe = (random() % (kStripes / 5)) * 5 + writer;
            const std::size_t start = random() % kStripe;
            const std::size_t length = 1 + random() % (kStripe - start);
            Bytes bytes(length);
            for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
            writes[writer].push_back({stripe * kStripe + start, bytes});
        }
    }
    // The threads only count, and the main thread judges after joining them. A descriptor that
    // could not be opened is counted as well, because the reads or writes through it fail.
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (std::size_t writer = 0; writer < kWriters; ++writer) {
        threads.emplace_back([&, writer] {
            const int descriptor = openServed(file);
            for (const Write& write : writes[writer]) {
                if (::pwrite(descriptor, write.bytes.data(), write.bytes.size(), static_cast<off_t>(write.offset)) !=
                    static_cast<ssize_t>(write.bytes.size())) {
                    ++failures;
                }
            }
            ::close(descriptor);
        });
    }
    for (int reader = 0; reader < 2; ++reader) {
        threads.emplace_back([&, reader] {
            const int descriptor = openServed(file, O_RDONLY);
            Bytes bytes(kStripe);
            for (std::size_t round = 0; round < 200; ++round) {
                // Round 3 of reader 1 gives (21 + 1) % 20 = 2, so stripe 2 * 5 + 4 = 14 at offset
                // 42000. As 7 and 20 share no factor, 20 rounds in a row visit all 20 untouched
                // stripes. A wrong byte there means that a neighbour's write spilled over or that
                // the head was served half changed.
                const std::size_t offset = ((round * 7 + reader) % (kStripes / 5) * 5 + kReaderResidue) * kStripe;
                if (::pread(descriptor, bytes.data(), kStripe, static_cast<off_t>(offset)) != kStripe ||
                    !std::equal(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(offset))) {
                    ++failures;
                }
            }
            ::close(descriptor);
        });
    }
    // The readers use the expected bytes until they end, so these may be changed only after the
    // join.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    // Between writers the order does not matter, as their stripes are disjoint. Within one writer
    // it does: 60 writes over 20 stripes hit some stripe more than once, and the later write has
    // to win, as it did in the thread.
    for (const std::vector<Write>& ofWriter : writes) {
        for (const Write& write : ofWriter) {
            std::copy(write.bytes.begin(), write.bytes.end(), expected.begin() + static_cast<long>(write.offset));
        }
    }
    // And a write that grows the file.
    const Bytes tail = patternBytes(5000, 77);
    const int descriptor = openServed(file);
    // The write starts 1000 bytes past the end, so it both lengthens the file and leaves a gap,
    // which has to read as zeros. The resize below puts those zeros into the expected content.
    ASSERT_EQ(::pwrite(descriptor, tail.data(), tail.size(), static_cast<off_t>(expected.size() + 1000)), 5000);
    ASSERT_EQ(::fdatasync(descriptor), 0);
    ::close(descriptor);
    expected.resize(expected.size() + 1000, 0);
    expected.insert(expected.end(), tail.begin(), tail.end());

    EXPECT_EQ(readBytes(file), expected);
    unmount(database);
    // However the pieces arrived, the real file has to be what enciphering the final content in
    // one go gives. That catches a write across the end of the head whose two parts were not
    // treated differently.
    EXPECT_EQ(readBytes(database), protectedByTheTool(expected));
}

// Every write that completed is in the real file, enciphered, whenever the mount ends; the one that was
// cut off holds at each byte either what was there or what was being written.
TEST_F(CliMountTest, AMountKilledInTheMiddleOfWritesLeavesAProtectedFileOfEveryCompletedWrite) {
    const std::string database = protectedCopyOf("nwind.mdb");
    Bytes expected = readBytes(testDataPath("nwind.mdb"));
    // With -f the started process is itself the one that serves the folder, so the kill below hits
    // the server.
    RunningCli mounted({"mount", "-f", "--key-file", key, database, mountPoint});
    ASSERT_TRUE(mounted.waitUntilMounted(mountPoint)) << mounted.printed();

    struct Write {
        std::size_t offset;
        Bytes bytes;
    };
    std::vector<Write> completed;
    std::optional<Write> cutOff;
    // This counter is the one thing the main thread reads while the writer runs, hence atomic. The
    // list and the cut-off write are touched by the writer alone until it is joined.
    std::atomic<std::size_t> completedCount = 0;
    std::thread writer([&] {
        const int descriptor = openServed(served("nwind.mdb"));
        std::mt19937 random(7);
        for (;;) {
            // The furthest byte written is 199999 + 8192 - 1 = 208190, so the writes do not
            // lengthen the fixture as long as it is larger than that. The size check and the
            // replay after the kill both count on it.
            Write write{random() % 200000, Bytes(1 + random() % 8192)};
            for (std::uint8_t& byte : write.bytes) byte = static_cast<std::uint8_t>(random());
            const ssize_t written =
                ::pwrite(descriptor, write.bytes.data(), write.bytes.size(), static_cast<off_t>(write.offset));
            // The loop has no other way out: it runs until the death of the server makes a write
            // fail. A short write counts as cut off too, as its remaining bytes may or may not
            // have arrived.
            if (written != static_cast<ssize_t>(write.bytes.size())) {
                cutOff = std::move(write);
                break;
            }
            completed.push_back(std::move(write));
            ++completedCount;
        }
        ::close(descriptor);
    });
    // The limit keeps the test from hanging when the writer is slow or stopped early. The count is
    // checked again after the kill, so running out of time shows as a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (completedCount < 300 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    mounted.signal(SIGKILL);
    // The kill has to come before the join, since the writer ends only on a failed write, and the
    // join before the first look at what it recorded.
    writer.join();
    EXPECT_EQ(mounted.waitForExit(), -1);
    EXPECT_GE(completed.size(), 300u);
    ASSERT_TRUE(cutOff.has_value()) << "no write was cut off";

    // The folder of a killed mount stays mounted, unusable, until it is unmounted.
    EXPECT_TRUE(isMountPoint(mountPoint));
    const ProcessResult unmounted = unmountWithFusermount(mountPoint);
    EXPECT_EQ(unmounted.exitCode, 0) << printed(unmounted);
    EXPECT_FALSE(isMountPoint(mountPoint));
    ASSERT_TRUE(waitUntilUnlocked(database));
    for (const Write& write : completed) {
        std::copy(write.bytes.begin(), write.bytes.end(), expected.begin() + static_cast<long>(write.offset));
    }
    const Bytes real = readBytes(database);
    ASSERT_EQ(real.size(), expected.size());
    const Bytes plain = deciphered(real);
    std::size_t wrongBytes = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // For a cut-off write of 50 bytes at offset 100, bytes 100 to 149 may each hold the old or
        // the new value. All others have to match the replay of the completed writes exactly.
        const bool inCutOff = i >= cutOff->offset && i < cutOff->offset + cutOff->bytes.size();
        const bool right = plain[i] == expected[i] || (inCutOff && plain[i] == cutOff->bytes[i - cutOff->offset]);
        if (!right) ++wrongBytes;
    }
    EXPECT_EQ(wrongBytes, 0u);
    // Deciphering has to have changed something in the first 4096 bytes. Together with the count
    // of wrong bytes above, this shows that the head on disk is the enciphered form.
    EXPECT_NE(std::vector(real.begin(), real.begin() + 4096), std::vector(plain.begin(), plain.begin() + 4096));
    const ProcessResult checked = runCli({"check", "--key-file", key, database});
    EXPECT_EQ(checked.exitCode, kSuccess) << printed(checked);
}

// Ctrl+C, a kill and the terminal closing all unmount the folder and let the database go.
TEST_F(CliMountTest, EndsCleanlyOnCtrlCOrWhenToldToStop) {
    const std::string database = protectedCopyOf("DateTestDatabase.mdb");
    const Bytes protectedBytes = readBytes(database);
    // The three passes share one protected copy, so each also shows that the previous one released
    // both the folder and the lock. The expected exit status means that the tool dealt with the
    // signal itself; a death by signal would give -1.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        RunningCli mounted({"mount", "-f", "--key-file", key, database, mountPoint});
        ASSERT_TRUE(mounted.waitUntilMounted(mountPoint)) << mounted.printed();
        EXPECT_EQ(readBytes(served("DateTestDatabase.mdb")), readBytes(testDataPath("DateTestDatabase.mdb")));
        mounted.signal(signalNumber);
        EXPECT_EQ(mounted.waitForExit(), kSuccess) << "signal " << signalNumber << "\n" << mounted.printed();
        EXPECT_TRUE(contains(mounted.printed(), "Ctrl+C")) << mounted.printed();
        EXPECT_TRUE(contains(mounted.printed(), "отключена")) << mounted.printed();
        EXPECT_FALSE(isMountPoint(mountPoint)) << "signal " << signalNumber;
        EXPECT_TRUE(waitUntilUnlocked(database));
        EXPECT_EQ(readBytes(database), protectedBytes);
    }
}

// Protect and unprotect are refused with the file unchanged, and so is a second mount, while it is mounted.
TEST_F(CliMountTest, TheMountedDatabaseIsLockedAgainstEveryOtherCommand) {
    const std::string database = protectedCopyOf("nwind.mdb");
    const Bytes protectedBytes = readBytes(database);
    expectMounted(mount(database));
    for (const char* command : {"protect", "unprotect"}) {
        const ProcessResult result = runCli({command, "--key-file", key, "--yes", database});
        EXPECT_EQ(result.exitCode, kRefused) << command << ": " << printed(result);
        EXPECT_TRUE(contains(result.errors, "подключён командой kestravon-cli mount к папке «" + mountPoint + "»"))
            << printed(result);
        EXPECT_TRUE(contains(result.errors, "Отключите папку (fusermount3 -u " + mountPoint + ")")) << printed(result);
        EXPECT_EQ(readBytes(database), protectedBytes) << command;
        EXPECT_FALSE(anyJournalBeside(database));
    }
    const std::string secondMountPoint = utf8Path(folder / "mnt2");
    std::filesystem::create_directory(secondMountPoint);
    const UnmountedAtEnd second(secondMountPoint);
    const ProcessResult again = runCli({"mount", "--key-file", key, database, secondMountPoint});
    EXPECT_EQ(again.exitCode, kRefused) << printed(again);
    EXPECT_FALSE(isMountPoint(secondMountPoint));
    EXPECT_EQ(readBytes(served("nwind.mdb")), readBytes(testDataPath("nwind.mdb")));

    unmount(database);
    const ProcessResult unprotected = runCli({"unprotect", "--key-file", key, database});
    EXPECT_EQ(unprotected.exitCode, kSuccess) << printed(unprotected);
    EXPECT_EQ(readBytes(database), readBytes(testDataPath("nwind.mdb")));
}

// The mount names the database it serves whatever its name holds (a comma, a space, a backslash, another
// alphabet), so that the refusal finds the folder; a database reached through a link too.
TEST_F(CliMountTest, ACommandRefusedByAMountNamesItsFolderWhateverTheDatabaseIsCalled) {
    const std::string database = protectedCopyOf("nwind.mdb");
    const std::string oddName = (data / "база, копия \\ 1.mdb").string();
    std::filesystem::rename(database, oddName);
    const std::string link = (folder / "link.mdb").string();
    std::filesystem::create_symlink(oddName, link);
    expectMounted(mount(oddName));
    for (const std::string& name : {oddName, link}) {
        const ProcessResult result = runCli({"unprotect", "--key-file", key, "--yes", name});
        EXPECT_EQ(result.exitCode, kRefused) << printed(result);
        EXPECT_TRUE(contains(result.errors, "к папке «" + mountPoint + "»")) << printed(result);
    }
    unmount(oddName);
}

// The mounted folder shows a key file that lies beside the database to every program in it: the mount
// warns, naming it, whether it is the key the mount was given or another key lying there.
TEST_F(CliMountTest, AKeyFileBesideTheDatabaseIsWarnedAbout) {
    const std::string database = protectedCopyOf("nwind.mdb");
    const ProcessResult alone = mount(database);
    expectMounted(alone);
    EXPECT_FALSE(contains(alone.errors, "Внимание")) << printed(alone);
    unmount(database);

    const auto textOf = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    writeBytes(data / "stock.key", textOf(strongKeyText() + "\r\n"));
    writeBytes(data / "notes.txt", textOf("not a key, though it is short\n"));
    const std::string besideKey = (data / "given").string();
    writeBytes(besideKey, textOf(strongKeyText()));
    const ProcessResult beside = runCli({"mount", "--key-file", besideKey, database, mountPoint});
    expectMounted(beside);
    EXPECT_TRUE(contains(beside.errors, "Внимание: рядом с файлом БД лежит ключ («given», «stock.key»)"))
        << printed(beside);
    unmount(database);
}

TEST_F(CliMountTest, RefusesAWrongKeyUnlessToldYes) {
    const std::string database = protectedCopyOf("nwind.mdb");
    const std::string otherKey = writeKeyFile(folder, otherKeyText(), "other.key");
    const ProcessResult refused = runCli({"mount", "--key-file", otherKey, database, mountPoint});
    expectNotMounted(refused, kRefused, "ключ не тот");
    EXPECT_TRUE(contains(refused.errors, "не подключён")) << printed(refused);

    // With --yes the wrong key is accepted and the folder is mounted, but what it serves cannot
    // equal the plain file.
    const ProcessResult forced = runCli({"mount", "--key-file", otherKey, "--yes", database, mountPoint});
    expectMounted(forced);
    EXPECT_NE(readBytes(served("nwind.mdb")), readBytes(testDataPath("nwind.mdb")));
    unmount(database);
}

TEST_F(CliMountTest, QuietMountsWithoutAWord) {
    const std::string database = protectedCopyOf("nwind.mdb");
    const ProcessResult result = mount(database, {"-q"});
    EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
    EXPECT_EQ(result.output + result.errors, "");
    EXPECT_TRUE(isMountPoint(mountPoint));
    EXPECT_EQ(readBytes(served("nwind.mdb")), readBytes(testDataPath("nwind.mdb")));
    unmount(database);
}

TEST_F(CliMountTest, RefusesADatabaseThatAccessHasOpen) {
    const std::string database = protectedCopyOf("nwind.mdb");
    // Access keeps a lock file of this name beside a database it has open. An empty one is enough
    // for the refusal, which has to name it.
    writeBytes(data / "nwind.ldb", {});
    expectNotMounted(mount(database), kRefused, "nwind.ldb");
}

// The interrupted command is settled first, and the mount then does nothing else, as unprotect would.
TEST_F(CliMountTest, SettlesAnInterruptedCommandInsteadOfMounting) {
    TemporaryFolder interrupted;
    // Here settling means undoing: afterwards the journal is gone and the database equals the
    // plain fixture again. The exit status differs from success, so a script can tell that nothing
    // was mounted.
    const std::string database = interruptedProtectOf(interrupted, "nwind.mdb", 1024);
    const ProcessResult result = mount(database);
    expectNotMounted(result, kSettledInstead, "прервано");
    EXPECT_FALSE(anyJournalBeside(database));
    EXPECT_EQ(readBytes(database), readBytes(testDataPath("nwind.mdb")));
}

// Lock files and temporary files go beside the real database as they are; the database itself stays, and
// nothing leads out of the folder.
TEST_F(CliMountTest, OtherFilesPassThroughToTheDatabasesFolderAndNoWhereElse) {
    const std::string database = protectedCopyOf("nwind.mdb");
    const TemporaryFolder outside;
    writeBytes(outside / "secret", patternBytes(10));
    std::filesystem::create_symlink(outside / "secret", data / "link");
    std::filesystem::create_directory(data / "sub");
    writeBytes(data / "beside.txt", patternBytes(100, 1));
    expectMounted(mount(database));
    EXPECT_EQ(namesIn(mountPoint), (std::set<std::string>{"nwind.mdb", "beside.txt"}));

    const Bytes lock = patternBytes(64, 2);
    writeBytes(served("nwind.ldb"), lock);
    EXPECT_EQ(readBytes(data / "nwind.ldb"), lock);
    writeBytes(served("~tmp.mdb"), lock);
    std::filesystem::rename(served("~tmp.mdb"), served("copy.tmp"));
    EXPECT_EQ(readBytes(data / "copy.tmp"), lock);
    std::filesystem::remove(served("copy.tmp"));
    EXPECT_FALSE(std::filesystem::exists(data / "copy.tmp"));
    std::filesystem::remove(served("nwind.ldb"));
    EXPECT_EQ(readBytes(served("beside.txt")), patternBytes(100, 1));
    // Written anew, a shorter content leaves nothing of the longer one.
    writeBytes(served("beside.txt"), patternBytes(10, 3));
    EXPECT_EQ(readBytes(data / "beside.txt"), patternBytes(10, 3));

    const auto refusedWith = [](int result) { return result == 0 ? 0 : errno; };
    EXPECT_EQ(refusedWith(::unlink(served("nwind.mdb").c_str())), EPERM);
    EXPECT_EQ(refusedWith(::rename(served("nwind.mdb").c_str(), served("moved.mdb").c_str())), EPERM);
    EXPECT_EQ(refusedWith(::rename(served("beside.txt").c_str(), served("nwind.mdb").c_str())), EPERM);
    EXPECT_EQ(refusedWith(::link(served("nwind.mdb").c_str(), served("second.mdb").c_str())), EPERM);
    EXPECT_EQ(refusedWith(::mkdir(served("folder").c_str(), 0700)), EPERM);
    EXPECT_EQ(refusedWith(::symlink("/etc/passwd", served("passwd").c_str())), EPERM);
    EXPECT_EQ(refusedWith(::mkfifo(served("fifo").c_str(), 0600)), EPERM);
    EXPECT_EQ(refusedWith(::open(served("link").c_str(), O_RDONLY)), ENOENT);
    EXPECT_EQ(refusedWith(::open(served("sub").c_str(), O_RDONLY)), ENOENT);
    EXPECT_EQ(refusedWith(::open(served("link").c_str(), O_WRONLY | O_CREAT, 0600)), EPERM);
    EXPECT_EQ(refusedWith(::open(served("sub").c_str(), O_WRONLY | O_CREAT, 0600)), EPERM);
    EXPECT_EQ(refusedWith(::rename(served("beside.txt").c_str(), served("link").c_str())), EPERM);
    // Nothing that a later command would take for a file of its own beside the database, in any case.
    for (const std::string& name :
         {std::filesystem::path(journalPathFor(database)).filename().string(), std::string("nwind.mdb.kestravon-run"),
          std::string("NWIND.MDB.KESTRAVON-RUN"), std::string("nwind.mdb.kestravon-run-unfinished"),
          std::string("Nwind.Mdb.Kestravon-Journal-Unfinished"), std::string("nwind.mdb.kestravon-0123456789ABCDEF")}) {
        EXPECT_EQ(refusedWith(::open(served(name).c_str(), O_WRONLY | O_CREAT, 0600)), EPERM) << name;
        EXPECT_EQ(refusedWith(::rename(served("beside.txt").c_str(), served(name).c_str())), EPERM) << name;
    }

    unmount(database);
    EXPECT_EQ(readBytes(outside / "secret"), patternBytes(10));
    EXPECT_TRUE(std::filesystem::is_symlink(data / "link"));
    EXPECT_FALSE(anyJournalBeside(database));
    EXPECT_EQ(namesIn(data.string()), (std::set<std::string>{"nwind.mdb", "beside.txt", "link", "sub"}));
}

// A backup with holes, as a sparse copy reads it: pieces inside the head and beyond, zeros between.
void writeSparseBackup(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0);
    for (const auto& [offset, size] : {std::pair{0, 4096}, {40000, 100}, {300000, 5000}}) {
        const Bytes piece = patternBytes(static_cast<std::size_t>(size), static_cast<std::uint8_t>(offset % 7));
        ASSERT_EQ(::pwrite(descriptor, piece.data(), piece.size(), offset), size);
    }
    ASSERT_EQ(::ftruncate(descriptor, 1000000), 0);
    ::close(descriptor);
}

// Whatever a program writes over the database through the mount, the real file holds it afterwards, byte
// for byte as the same program leaves a plain file, with its head protected: a copy truncates on opening
// (cp, cp --sparse=always over holes), rsync --inplace truncates at its end, dd conv=notrunc keeps the
// tail, and an opening with O_TRUNC keeps only what is written after it.
TEST_F(CliMountTest, WhatIsWrittenOverTheDatabaseIsWhatTheRealFileHoldsAsAPlainFileWould) {
    const std::string database = protectedCopyOf("nwind.mdb");
    const Bytes protectedBytes = readBytes(database);
    const std::string smaller = utf8Path(folder / "smaller.mdb");
    std::filesystem::copy_file(testDataPath("DateTestDatabase.mdb"), smaller);
    const std::string sparse = utf8Path(folder / "sparse.mdb");
    writeSparseBackup(sparse);
    const std::string reference = utf8Path(folder / "reference.mdb");
    const std::vector<std::pair<std::string, std::vector<std::string>>> writers = {
        {"cp", {"/bin/cp", smaller}},
        {"cp --sparse=always", {"/bin/cp", "--sparse=always", sparse}},
        {"rsync --inplace", {"/usr/bin/rsync", "--inplace", smaller}},
        {"dd conv=notrunc", {"/bin/dd", "if=" + smaller, "conv=notrunc", "status=none"}},
        {"O_TRUNC and 11 bytes", {}}};
    for (const auto& [name, command] : writers) {
        SCOPED_TRACE(name);
        const auto writeOver = [&command](const std::string& target) {
            if (command.empty()) {
                const int descriptor = openServed(target, O_WRONLY | O_TRUNC);
                ASSERT_GE(descriptor, 0) << std::strerror(errno);
                ASSERT_EQ(::write(descriptor, "eleven byte", 11), 11);
                ASSERT_EQ(::close(descriptor), 0);
                return;
            }
            std::vector<std::string> arguments(command.begin() + 1, command.end());
            arguments.push_back(command.front() == "/bin/dd" ? "of=" + target : target);
            const ProcessResult written = runProcess(command.front(), arguments);
            ASSERT_EQ(written.exitCode, 0) << printed(written);
        };
        writeBytes(reference, readBytes(testDataPath("nwind.mdb")));
        writeOver(reference);
        writeBytes(database, protectedBytes);
        expectMounted(mount(database));
        writeOver(served("nwind.mdb"));
        EXPECT_EQ(readBytes(served("nwind.mdb")), readBytes(reference));
        unmount(database);
        const Bytes expected = readBytes(reference);
        const Bytes real = readBytes(database);
        EXPECT_EQ(deciphered(real), expected);
        // The head on the disk is not the plain one.
        const std::size_t head = std::min(real.size(), kProtectedHeadSize);
        EXPECT_FALSE(std::equal(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(head), expected.begin()));
    }
}

// encrypt-file and decrypt-file would replace the mounted database with a file that no write through the
// mount ever reaches.
TEST_F(CliMountTest, AWholeFileCommandDoesNotReplaceTheMountedDatabase) {
    const std::string database = protectedCopyOf("nwind.mdb");
    const Bytes protectedBytes = readBytes(database);
    const std::string other = utf8Path(folder / "other.bin");
    writeBytes(other, patternBytes(70000, 4));
    expectMounted(mount(database));
    for (const char* command : {"encrypt-file", "decrypt-file"}) {
        SCOPED_TRACE(command);
        const ProcessResult result = runCli({command, "--overwrite", "--key-file", key, other, database});
        EXPECT_EQ(result.exitCode, kRefused) << printed(result);
        EXPECT_TRUE(contains(result.errors, "с которой сейчас идёт работа")) << printed(result);
        EXPECT_EQ(readBytes(database), protectedBytes);
    }
    // The mount still writes into the database.
    Bytes expected = readBytes(testDataPath("nwind.mdb"));
    const Bytes written = patternBytes(50, 5);
    const int descriptor = openServed(served("nwind.mdb"));
    ASSERT_EQ(::pwrite(descriptor, written.data(), written.size(), 1000), 50);
    ::close(descriptor);
    std::copy(written.begin(), written.end(), expected.begin() + 1000);
    unmount(database);
    EXPECT_EQ(readBytes(database), protectedByTheTool(expected));
}

// A name that is a symbolic link serves the file it leads to under the link's name, and the files beside
// it go beside the link, where a database program opening the link puts them.
TEST_F(CliMountTest, ADatabaseReachedThroughALinkIsServedUnderTheLinksName) {
    const std::string database = protectedCopyOf("nwind.mdb");
    // The links get a folder apart from the data folder; otherwise a file put beside the link
    // could not be told from one put beside the real database.
    const std::filesystem::path links = folder / "links";
    std::filesystem::create_directory(links);
    std::filesystem::create_symlink(database, links / "Борей.mdb");
    expectMounted(mount(utf8Path(links / "Борей.mdb")));
    EXPECT_EQ(namesIn(mountPoint), std::set<std::string>{"Борей.mdb"});
    EXPECT_EQ(readBytes(served("Борей.mdb")), readBytes(testDataPath("nwind.mdb")));

    Bytes expected = readBytes(testDataPath("nwind.mdb"));
    const Bytes written = patternBytes(100, 8);
    const int descriptor = openServed(served("Борей.mdb"));
    ASSERT_EQ(::pwrite(descriptor, written.data(), written.size(), 60000), 100);
    ::close(descriptor);
    std::copy(written.begin(), written.end(), expected.begin() + 60000);
    writeBytes(served("Борей.ldb"), patternBytes(10));
    EXPECT_TRUE(std::filesystem::exists(links / "Борей.ldb"));
    std::filesystem::remove(served("Борей.ldb"));

    unmount(database);
    // The write has to go through the link into the file it leads to. Replacing the link with a
    // new file would leave the real database unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(links / "Борей.mdb"));
    EXPECT_EQ(readBytes(database), protectedByTheTool(expected));
}

TEST_F(CliMountTest, ExplainsItselfAndRefusesAMissingMountPoint) {
    const ProcessResult help = runCli({"mount", "--help"});
    EXPECT_EQ(help.exitCode, kSuccess);
    EXPECT_TRUE(contains(help.output, "Использование: kestravon-cli mount (--key-file ФАЙЛ | --key-store ИМЯ)"))
        << help.output;
    EXPECT_TRUE(contains(help.output, "fusermount3 -u")) << help.output;
    EXPECT_TRUE(contains(runCli({"--help"}).output, "  mount")) << "the tool's help lists mount";

    // Leaving the folder out is a mistake in the command line and has its own exit status; naming
    // a folder that does not exist is a failure met while running.
    const ProcessResult noMountPoint = runCli({"mount", "--key-file", key, "db.mdb"});
    EXPECT_EQ(noMountPoint.exitCode, kUsage) << printed(noMountPoint);

    const std::string database = protectedCopyOf("nwind.mdb");
    const ProcessResult missing = runCli({"mount", "--key-file", key, database, utf8Path(folder / "nowhere")});
    EXPECT_EQ(missing.exitCode, kFailure) << printed(missing);
    EXPECT_TRUE(contains(missing.errors, "не найдена")) << printed(missing);
    // No time is allowed here, because the failed command has already returned and must not have
    // left a process holding the lock.
    EXPECT_TRUE(waitUntilUnlocked(database, std::chrono::seconds(0)));
}
#endif

}  // namespace
}  // namespace kestravon::test
