// run from the command line: the real tool unprotects a copy of a fixture, starts a real program that works
// with the plain file, and protects the file again with the program's writes in it, whatever ends the
// program; a tool killed meanwhile leaves a marker that every later command obeys.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "CliRun.h"
#include "HeadCommandRun.h"
#include "platform/File.h"
#include "protect/CompanionFiles.h"
#include "protect/RunMarkerFile.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <csignal>

#include "SecondUser.h"
#endif
#ifdef __linux__
#include "SystemCallFaults.h"
#endif

namespace kestravon::test {
namespace {

using namespace std::chrono_literals;

// One edit of the plain database: text replaces the bytes from offset on. The same value tells the
// program what to write and the test what to expect, so the two cannot drift apart.
struct Write {
    std::size_t offset;
    std::string text;
};

// Works on its own copy, so the caller's plain bytes stay usable for later expectations. Each
// write must end within the buffer, because the copy overwrites in place and does not grow it.
Bytes withWrites(Bytes bytes, const std::vector<Write>& writes) {
    for (const Write& write : writes) std::copy(write.text.begin(), write.text.end(), bytes.begin() + write.offset);
    return bytes;
}

// Spells a write as a step of the test program, path, offset and text parted by colons: offset
// 2500 with "written" gives "write=<database>:2500:written".
std::string writeStep(const std::string& database, const Write& write) {
    return "write=" + database + ":" + std::to_string(write.offset) + ":" + write.text;
}

// Gives each test a fresh protected copy of the fixture and a key file. Tests let the real tool
// run the test program through run(), then compare the file byte for byte with what protecting the
// edited plain bytes gives. That comparison works only because protecting the same content again
// yields the same bytes.
class CliRunTest : public ::testing::Test {
protected:
    void SetUp() override { writeBytes(database, protectedPlain()); }

    Bytes protectedPlain() const { return completedResult(plain, HeadDirection::Protect); }
    Bytes protectedWith(const std::vector<Write>& writes) const {
        return completedResult(withWrites(plain, writes), HeadDirection::Protect);
    }

    // run with the key file on the database, the test program taking the steps.
    ProcessResult run(const std::vector<std::string>& steps, const std::vector<std::string>& options = {}) {
        // The order matters: the tool's own options come before the database, and what follows
        // "--" belongs to the program. So run({"exit=7"}, {"--yes"}) becomes run --key-file KEY
        // --yes DATABASE -- PROGRAM exit=7.
        std::vector<std::string> arguments = {"run", "--key-file", key};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(database);
        arguments.push_back("--");
        arguments.push_back(KESTRAVON_RUN_TEST_PROGRAM);
        arguments.insert(arguments.end(), steps.begin(), steps.end());
        return runCli(arguments);
    }

    bool markerBeside() const { return std::filesystem::exists(runMarkerPathFor(database)); }

    // Right bytes alone are not enough: a marker or journal left behind would make the next
    // command take the file for one in use or half written.
    void expectProtectedAgain(const Bytes& expected) {
        EXPECT_EQ(readBytes(database), expected);
        EXPECT_FALSE(markerBeside());
        EXPECT_FALSE(anyJournalBeside(database));
    }

    // Members are initialised in the order of declaration, and the paths below are built from this
    // folder, so it has to stay first. SetUp runs after them all.
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
    const Bytes plain = readBytes(testDataPath("nwind.mdb"));
    const std::string database = (folder / "nwind.mdb").string();
    // A path whose existence proves that the program ran. Some signal tests instead await it
    // without anyone creating it, which keeps the program waiting until a signal ends it.
    const std::string ran = (folder / "ran").string();
};

// The writes cover the three places that protecting treats differently: inside the head, on both
// sides of its end (21 bytes, 65530 to 65550), and far behind it. The exit status 7 shows that a
// program that reports failure gets its file protected all the same.
TEST_F(CliRunTest, TheProgramWorksOnThePlainFileWhichIsProtectedAgainWithItsWrites) {
    const std::vector<Write> writes = {{100, "in the head"}, {65530, "across the head's end"}, {900000, "after it"}};
    const ProcessResult result =
        run({"plain=" + database, writeStep(database, writes[0]), writeStep(database, writes[1]),
             writeStep(database, writes[2]), "lock=" + database, "exit=7"});
    EXPECT_EQ(result.exitCode, 7) << printed(result);
    // When all goes well the tool adds no text of its own, so the program's output can be used as
    // if it had been started directly.
    EXPECT_TRUE(result.output.empty() && result.errors.empty()) << printed(result);
    expectProtectedAgain(protectedWith(writes));
}

TEST_F(CliRunTest, TheProgramsExitStatusBecomesTheTools) {
    // The list includes 125, which the tool also gives when it could not protect the file at the
    // end. A program that returns it is passed on unchanged, and only the message on the error
    // stream tells the two apart.
    for (const int status : {0, 1, 3, 42, 125, 255}) {
        const ProcessResult result = run({"print=out", "exit=" + std::to_string(status)});
        EXPECT_EQ(result.exitCode, status) << printed(result);
        EXPECT_EQ(result.output, "out\n") << "the program writes to the tool's standard output";
        expectProtectedAgain(protectedPlain());
    }
}

// Quotes, a tab, a backslash before a quote and one at the very end are what goes wrong when
// arguments are joined into one command line and split again, as on Windows.
TEST_F(CliRunTest, TheProgramGetsItsArgumentsExactly) {
    const std::string argument = "a \"quoted\" word, a tab\t, \\\"a backslash before a quote and one at the end\\";
    const ProcessResult result = run({"print=" + argument, "print="});
    EXPECT_EQ(result.exitCode, 0) << printed(result);
    // The first newline ends the long argument; the second is the empty line printed by the step
    // with nothing after its equals sign.
    EXPECT_EQ(result.output, argument + "\n\n") << printed(result);
    expectProtectedAgain(protectedPlain());
}

// The statuses are those of a shell: 127 when no such program is found, 126 when something is
// there but cannot be started, such as a folder. Each case must end with the file never having
// been plain, which the message, the unchanged bytes and the absent marker show together.
TEST_F(CliRunTest, AProgramThatCannotBeStartedLeavesTheFileAlone) {
    const Bytes before = readBytes(database);
    const struct {
        std::string program;
        int exitCode;
        std::string says;
    } cases[] = {
        {(folder / "missing-program").string(), 127, "не найдена"},
        {"kestravon-no-such-program", 127, "не найдена"},
        {folder.path().string(), 126, "папка, а не программа"},
#ifdef _WIN32
        {writeKeyFile(folder, "@echo off", "script.bat"), 126, "пакетный файл Windows"},
#else
        {writeKeyFile(folder, "text", "notes.txt"), 126, "не удалось запустить"},
#endif
    };
    for (const auto& c : cases) {
        // Builds the command itself, because run() would name the test program.
        const ProcessResult result = runCli({"run", "--key-file", key, database, "--", c.program});
        EXPECT_EQ(result.exitCode, c.exitCode) << printed(result);
        EXPECT_TRUE(contains(result.errors, c.says)) << printed(result);
        EXPECT_TRUE(contains(result.errors, "Файл БД не расшифровывался")) << printed(result);
        EXPECT_EQ(readBytes(database), before);
        EXPECT_FALSE(markerBeside());
    }
}

// The blocks run in turn on one database, each preparing the state that it needs. Wherever a
// program is given to run it would create the file ran, so one check at the end covers them all.
TEST_F(CliRunTest, WhatUnprotectRefusesIsRefusedBeforeTheProgramRuns) {
    const std::string touchRan = "touch=" + ran;
    // Without the dashes the program's path is only one more argument of the tool, which is a
    // usage error and not a guess at what was meant.
    const ProcessResult noDashes = runCli({"run", "--key-file", key, database, KESTRAVON_RUN_TEST_PROGRAM});
    EXPECT_EQ(noDashes.exitCode, kUsage) << printed(noDashes);
    EXPECT_TRUE(contains(noDashes.errors, "ПРОГРАММА")) << printed(noDashes);
    const ProcessResult noProgram = runCli({"run", "--key-file", key, database, "--"});
    EXPECT_EQ(noProgram.exitCode, kUsage) << printed(noProgram);

    // Before a run the mere presence of the lock file refuses. After a run it counts only while
    // somebody holds it, as the next test shows.
    writeBytes(folder / "nwind.ldb", {});
    const ProcessResult open = run({touchRan});
    EXPECT_EQ(open.exitCode, kRefused) << printed(open);
    EXPECT_TRUE(contains(open.errors, "файл блокировки Access")) << printed(open);
    std::filesystem::remove(folder / "nwind.ldb");

    // Nothing is left to unprotect in a file that is already plain, so run refuses and leaves its
    // bytes as they are.
    writeBytes(database, plain);
    const ProcessResult alreadyPlain = run({touchRan});
    EXPECT_EQ(alreadyPlain.exitCode, kRefused) << printed(alreadyPlain);
    EXPECT_TRUE(contains(alreadyPlain.errors, "уже выглядит как незашифрованная")) << printed(alreadyPlain);
    EXPECT_EQ(readBytes(database), plain);

    // The run finds the journal of a protect stopped at 4096 bytes and settles that first, back to
    // the plain original. It then ends with kSettledInstead and does not go on to the program, so
    // the user can look at the file before repeating the command.
    interruptProtectOf(database, plain, 4096);
    const ProcessResult interrupted = run({touchRan});
    EXPECT_EQ(interrupted.exitCode, kSettledInstead) << printed(interrupted);
    EXPECT_TRUE(contains(interrupted.errors, "Запрошенная команда не выполнялась")) << printed(interrupted);
    EXPECT_EQ(readBytes(database), plain);

    EXPECT_FALSE(std::filesystem::exists(ran)) << "the program ran";
    EXPECT_FALSE(markerBeside());
}

// Access, which another program started, still has the database open at the end while it holds its lock
// file: the file stays plain for it; the next command with the key protects it once Access is done. A lock
// file that nobody holds any more is one that an Access that ended left behind.
TEST_F(CliRunTest, TheFinalProtectLeavesTheFileToAccessWhileItHasItOpen) {
    const std::string lockFile = (folder / "nwind.ldb").string();
    const std::string opened = (folder / "opened").string();
    const std::string held = (folder / "held").string();
    // Lives outside the thread so that the lock lasts after the thread has ended, until reset()
    // below gives it up.
    std::optional<File> access;
    // The test process plays Access, in step with the program through two files. The program
    // creates the lock file, then opened; this thread waits for opened, takes the lock and creates
    // held; only then does the program end. In any other order the thread might open a lock file
    // that does not exist yet, or the tool might look at it before it is locked.
    std::thread asAccess([&] {
        for (auto waited = 0ms; !std::filesystem::exists(opened) && waited < 60s; waited += 10ms) {
            std::this_thread::sleep_for(10ms);
        }
        access = File::open(lockFile, File::Access::ReadWrite);
        // held appears only if the lock was really taken, so the program does not go on as if it
        // had been.
        if (access->tryLockExclusive()) writeBytes(held, {});
    });
    const ProcessResult result = run({"touch=" + lockFile, "touch=" + opened, "await=" + held, "exit=0"});
    asAccess.join();
    // The status is still the program's own 0. That the file stayed plain is told on the error
    // stream, and the marker remains for the next command.
    EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
    EXPECT_TRUE(contains(result.errors, "ещё работают другие программы (или он открыт в Access)")) << printed(result);
    EXPECT_EQ(readBytes(database), plain);
    EXPECT_TRUE(markerBeside());

    access.reset();  // Access closes the database, and its lock file with it
    std::filesystem::remove(lockFile);
    // The marker tells protect that the file was left plain by a run. Doing so now is what the
    // command asked for, so it succeeds and says what it found.
    const ProcessResult protect = runCli({"protect", "--key-file", key, database});
    EXPECT_EQ(protect.exitCode, kSuccess) << printed(protect);
    EXPECT_TRUE(contains(protect.errors, "Теперь он снова зашифрован этим ключом")) << printed(protect);
    expectProtectedAgain(protectedPlain());

    // Here the program leaves a lock file that nobody holds. It must neither stop the final
    // protect nor cause a warning.
    const ProcessResult leftBehind = run({"touch=" + lockFile, "exit=0"});
    EXPECT_EQ(leftBehind.exitCode, kSuccess) << printed(leftBehind);
    EXPECT_TRUE(leftBehind.errors.empty()) << printed(leftBehind);
    expectProtectedAgain(protectedPlain());
}

#ifndef _WIN32
// 128 plus the signal's number is how a shell reports such an end: SIGTERM, 15, gives 143. The
// write made just before shows that the work of a program that dies is kept.
TEST_F(CliRunTest, AProgramEndedByASignalGivesWhatAShellReports) {
    for (const auto& [name, signal] : {std::pair{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}}) {
        const ProcessResult result = run({writeStep(database, {2000, "before"}), std::string("raise=") + name});
        EXPECT_EQ(result.exitCode, 128 + signal) << printed(result);
        expectProtectedAgain(protectedWith({{2000, "before"}}));
    }
}

// The program sends the signal to the tool, its parent, and the tool has to hand it back instead
// of dying by it. Were the tool to end first, nobody would be left to protect the file.
TEST_F(CliRunTest, TheToolsInterruptionsArePassedOnAndTheFileIsProtectedAfterTheProgram) {
    for (const auto& [name, signal] : {std::pair{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}}) {
        SCOPED_TRACE(name);
        // The program catches it once, and ends.
        const ProcessResult caught = run({"catch", std::string("signal-parent=") + name, "wait-signal"});
        // The status carries the signal in its tens and the number of arrivals in its units:
        // SIGTERM, 15, caught once gives 151. A second delivery would change the last digit.
        EXPECT_EQ(caught.exitCode, signal * 10 + 1) << printed(caught);
        expectProtectedAgain(protectedPlain());
        // The program ends by it.
        const ProcessResult ended = run({std::string("signal-parent=") + name, "await=" + ran});
        // Nothing creates ran, so the program's await can end only by the signal that the tool
        // passes on.
        EXPECT_EQ(ended.exitCode, 128 + signal) << printed(ended);
        expectProtectedAgain(protectedPlain());
    }
}

// Every signal that would end the tool and that it can catch, from SIGQUIT to the real-time ones.
TEST_F(CliRunTest, NoSignalThatWouldEndTheToolEndsItBeforeTheFileIsProtectedAgain) {
    for (const auto& [name, signal] : {std::pair{"QUIT", SIGQUIT},
                                       {"USR1", SIGUSR1},
                                       {"USR2", SIGUSR2},
                                       {"ALRM", SIGALRM},
                                       {"VTALRM", SIGVTALRM},
                                       {"PROF", SIGPROF},
                                       {"XCPU", SIGXCPU},
                                       {"XFSZ", SIGXFSZ},
                                       {"PWR", SIGPWR},
                                       {"STKFLT", SIGSTKFLT},
                                       {"RTMIN", SIGRTMIN},
                                       {"RTMAX", SIGRTMAX}}) {
        SCOPED_TRACE(name);
        // Each pass needs a fresh file because the names differ in length. PROF written over
        // VTALRM would leave PROFRM at offset 4000, and the expected bytes, made from the
        // original, would not match.
        writeBytes(database, protectedPlain());
        const ProcessResult ended =
            run({writeStep(database, {4000, name}), std::string("signal-parent=") + name, "await=" + ran});
        // The program does not catch the signal here, so the status also proves that the tool
        // passed on the same signal it received: SIGQUIT, 3, gives 131.
        EXPECT_EQ(ended.exitCode, 128 + signal) << printed(ended);
        expectProtectedAgain(protectedWith({{4000, name}}));
    }
}

#ifdef __linux__
// A pipe to the program whose end never comes (its close failed and left it open) keeps the tool
// waiting for nothing once the program has ended.
TEST_F(CliRunTest, APipeThatCannotBeClosedKeepsNoToolWaitingAfterTheProgram) {
    // Has to stay in scope during the run, since the fault is meant for the tool started below.
    const SystemCallFailure pipesStayOpen("close-pipe");
    const ProcessResult result = run({writeStep(database, {2500, "written"}), "exit=7"});
    EXPECT_EQ(result.exitCode, 7) << printed(result);
    expectProtectedAgain(protectedWith({{2500, "written"}}));
}
#endif

// A terminal sends these keys to its whole foreground process group, so the tool and the program
// can both get the signal directly. A tool that also passed it on would make the program count
// two. SIGINT caught once gives 21, SIGQUIT 31.
TEST_F(CliRunTest, CtrlCAndCtrlBackslashOnTheTerminalReachTheProgramOnce) {
    for (const auto& [typed, signal] : {std::pair{"\x03", SIGINT}, {"\x1c", SIGQUIT}}) {
        // The program prints ready only after the catch step, and the key is tied to that word.
        // Typed earlier, it could end the program before it is able to catch anything.
        const TerminalResult result =
            runCliOnTerminal({"run", "--key-file", key, database, "--", KESTRAVON_RUN_TEST_PROGRAM, "catch",
                              "print=ready", "wait-signal"},
                             {{"ready", typed}});
        EXPECT_EQ(result.exitCode, signal * 10 + 1) << result.screen;
        expectProtectedAgain(protectedPlain());
    }
}

TEST_F(CliRunTest, AProgramThatPutsAnotherFileInTheDatabasesPlaceHasThatOneProtected) {
    const std::string copy = database + ".compacted";
    // The script makes a copy beside the database, changes nine bytes of it at offset 3000 and
    // renames it over the original, as a compacting tool would. conv=notrunc keeps the rest of the
    // copy. The name then stands for another file than the one the tool unprotected, and the final
    // protect must go by the name.
    const ProcessResult result = runCli({"run", "--key-file", key, database, "--", "/bin/sh", "-c",
                                         "cp \"$0\" \"$1\" && printf compacted | dd of=\"$1\" bs=1 seek=3000 "
                                         "conv=notrunc 2>/dev/null && mv \"$1\" \"$0\"",
                                         database, copy});
    EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
    expectProtectedAgain(protectedWith({{3000, "compacted"}}));
}

// encrypt-file and decrypt-file, run by the program while the run keeps the database plain, would replace it
// with a file that the run then never protects.
TEST_F(CliRunTest, AWholeFileCommandDoesNotReplaceTheDatabaseOfARun) {
    const std::string other = (folder / "other.bin").string();
    // A byte pattern, not the result of encrypt-file. decrypt-file must still give the same
    // refusal, so the target is judged before the content of the source.
    writeBytes(other, patternBytes(70000, 4));
    for (const char* command : {"encrypt-file", "decrypt-file"}) {
        SCOPED_TRACE(command);
        // exec puts the inner command in the shell's place, so its refusal becomes the program's
        // status and thus that of the run. --overwrite rules out a refusal merely because the
        // target exists.
        const ProcessResult result = runCli({"run", "--key-file", key, database, "--", "/bin/sh", "-c",
                                             "exec \"$0\" \"$1\" --overwrite --key-file \"$2\" \"$3\" \"$4\"",
                                             KESTRAVON_CLI, command, key, other, database});
        EXPECT_EQ(result.exitCode, kRefused) << printed(result);
        EXPECT_TRUE(contains(result.errors, "с которой сейчас идёт работа")) << printed(result);
        expectProtectedAgain(protectedPlain());
    }
}

// What a program leaves under the database's name and the run must not protect through or take for it:
// nothing is enciphered, the marker stays, and the tool says so (status 125).
void expectLeftUntouched(const ProcessResult& result, const std::string& says, const std::string& database,
                         const std::string& other, const Bytes& otherBytes) {
    // The programs used here succeed themselves, so 125 can come only from the tool's final
    // protect. other is the file in danger: the target of a link, or the database itself where the
    // program replaced it.
    EXPECT_EQ(result.exitCode, 125) << printed(result);
    EXPECT_TRUE(contains(result.errors, says)) << printed(result) << "\nlacks: " << says;
    EXPECT_EQ(readBytes(other), otherBytes) << printed(result);
    // The marker has to stay, because it is what tells later commands that the run has not been
    // brought to its end.
    EXPECT_TRUE(std::filesystem::exists(runMarkerPathFor(database))) << printed(result);
}

// Within one user: the program's link, or a file that does not look like the database, never leads the
// final protect astray.
TEST_F(CliRunTest, AFileThatTheProgramPutInTheDatabasesPlaceIsProtectedOnlyIfItMayBe) {
    const std::string elsewhere = (folder / "elsewhere.mdb").string();
    const Bytes text = {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'};
    const std::string replacement = database + ".new";
    const std::string putTextInPlace = "printf 'just text\\n' > \"$1\" && mv -f \"$1\" \"$0\"";
    {
        SCOPED_TRACE("a symbolic link");
        // The link's target is a genuine plain database and --yes is given, so its content gives
        // no ground to refuse. Only its being reached through a link does, and --yes does not lift
        // that.
        writeBytes(elsewhere, plain);
        const ProcessResult result =
            runCli({"run", "--key-file", key, "--yes", database, "--", "/bin/ln", "-sfn", elsewhere, database});
        expectLeftUntouched(result, "символическая ссылка", database, elsewhere, plain);
        EXPECT_TRUE(std::filesystem::is_symlink(database));
    }
    // Removes the link and not its target. Left in place, it would send the next block's
    // writeBytes into elsewhere. The marker goes too, or the next run would start from the state
    // of this one.
    std::filesystem::remove(database);
    std::filesystem::remove(runMarkerPathFor(database));
    {
        SCOPED_TRACE("a text file without --yes");
        writeBytes(database, protectedPlain());
        const ProcessResult result =
            runCli({"run", "--key-file", key, database, "--", "/bin/sh", "-c", putTextInPlace, database, replacement});
        // The database is also the file to compare: the program's ten bytes of text must stay
        // readable under its name.
        expectLeftUntouched(result, "не похож на базу данных Access", database, database, text);
    }
    std::filesystem::remove(runMarkerPathFor(database));
    {
        SCOPED_TRACE("a text file with --yes");
        writeBytes(database, protectedPlain());
        const ProcessResult result = runCli({"run", "--key-file", key, "--yes", database, "--", "/bin/sh", "-c",
                                             putTextInPlace, database, replacement});
        // With --yes the user vouches for a file that does not look like a database, and even
        // these ten bytes, which are no Access file, are protected.
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        expectProtectedAgain(completedResult(text, HeadDirection::Protect));
    }
}

// As root, on a database in a folder that another user may write: the program, run as that user, puts
// a link to root's own file there, or a file of its own.
TEST_F(CliRunTest, AnotherUsersProgramCannotTurnTheFinalProtectAgainstTheDatabasesOwner) {
    std::string whyNot;
    // Needs a second account to run the program as. Where there is none, whyNot holds the reason
    // for the skip.
    const auto user = secondUser(whyNot);
    if (!user) GTEST_SKIP() << whyNot;
    // 0711 lets the other user pass through the folder to shared without listing it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0711), 0);
    const std::string shared = (folder / "shared").string();
    const std::string rootOnly = (folder / "rootonly").string();
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // The mode given to mkdir is cut by the umask, so the write permission for others has to be
    // set again.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    // The other user cannot enter this folder, but can still make a link that points into it. Root
    // following that link would reach the file, which is the case under test.
    ASSERT_EQ(::mkdir(rootOnly.c_str(), 0700), 0);
    const std::string victim = rootOnly + "/victim";
    const std::string sharedDatabase = shared + "/db.mdb";
    const std::string asTheUser = "--reuid=" + std::to_string(user->uid);
    const std::string inTheGroup = "--regid=" + std::to_string(user->gid);
    struct Case {
        const char* name;
        const char* says;
        std::string script;  // run by the other user, $0 the database, $1 root's file, $2 a name beside
    };
    for (const Case& c :
         {Case{"a link to root's file", "символическая ссылка", "ln -sfn \"$1\" \"$0\""},
          Case{"a file of its own", "файл другого пользователя", "cp \"$0\" \"$2\" && mv -f \"$2\" \"$0\""}}) {
        SCOPED_TRACE(c.name);
        // One victim looks like a database and one does not. Both must be left alone for the same
        // stated reason, so the refusal cannot hang on what the file contains.
        for (const Bytes& victimBytes : {plain, Bytes{'t', 'e', 'x', 't'}}) {
            writeBytes(victim, victimBytes);
            ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
            writeBytes(sharedDatabase, protectedPlain());
            // The other user may read the database, which the copying script needs, but not write
            // to it. Replacing it takes only the write permission on the folder.
            ASSERT_EQ(::chmod(sharedDatabase.c_str(), 0644), 0);
            const ProcessResult result = runCli({"run", "--key-file", key, "--yes", sharedDatabase, "--",
                                                 "/usr/bin/setpriv", asTheUser, inTheGroup, "--clear-groups", "/bin/sh",
                                                 "-c", c.script, sharedDatabase, victim, shared + "/copy"});
            expectLeftUntouched(result, c.says, sharedDatabase, victim, victimBytes);
            // The user's file is a copy made while the database was plain, and it must be left
            // exactly so. In the link case this name leads to the victim, which has been compared
            // already.
            if (std::string(c.name) == "a file of its own") {
                EXPECT_EQ(readBytes(sharedDatabase), plain);
            }
            // Clears the name and its marker for the next pass; if the name is a link, only the
            // link goes.
            std::filesystem::remove(sharedDatabase);
            std::filesystem::remove(runMarkerPathFor(sharedDatabase));
        }
    }
}

// With the file gone there is nothing that could be protected later, so the marker is removed as
// well. Status 125 and the message tell the user, although rm itself succeeded.
TEST_F(CliRunTest, AProgramThatRemovesTheDatabaseIsToldOf) {
    const ProcessResult result = runCli({"run", "--key-file", key, database, "--", "/bin/rm", database});
    EXPECT_EQ(result.exitCode, 125) << printed(result);
    EXPECT_TRUE(contains(result.errors, "больше нет")) << printed(result);
    EXPECT_FALSE(markerBeside());
}

// Produces the state after a tool was killed outright: the database plain, the marker beside it
// and the program still at work. Tests first call killTheToolWhileItsProgramRuns and then, when
// they need the program gone, letTheProgramEnd.
class CliRunKilledTest : public CliRunTest {
protected:
    // The tool is killed while its program works with the plain file, and the program writes on after
    // that until `released` appears.
    void killTheToolWhileItsProgramRuns() {
        // A test that kills several tools has this file from the pass before. The program would
        // then not wait, and its second write could come before the test looks.
        std::filesystem::remove(released);
        const ProcessResult killed = run({writeStep(database, writes[0]), "kill-parent", "detach", "await=" + released,
                                          writeStep(database, writes[1])});
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(killed.exitCode, -1) << printed(killed);
        ASSERT_TRUE(markerBeside());
    }

    void letTheProgramEnd() {
        writeBytes(released, {});
        // The marker stays held as long as the detached program lives, so its release is the sign
        // that the second write is done. The test cannot wait for the program itself, which was
        // started by the killed tool.
        for (auto waited = 0ms; runMarkerHeld(database); waited += 10ms) {
            ASSERT_LT(waited, 60s) << "the program does not end";
            std::this_thread::sleep_for(10ms);
        }
    }

    void expectTold(const ProcessResult& result, int exitCode, const std::string& says) {
        EXPECT_EQ(result.exitCode, exitCode) << printed(result);
        EXPECT_TRUE(contains(result.errors, says)) << printed(result) << "\nlacks: " << says;
    }

    // The second write reaches the disk when no tool is left to see it. Finding it in the
    // protected file shows that a later command takes the bytes as they are then, not as they were
    // when the tool died.
    const std::vector<Write> writes = {{300, "before the kill"}, {5000, "after the kill"}};
    const std::string released = (folder / "released").string();
};

// The program of a killed tool is still in the run: every command but run waits for it, and run joins it
// with the run's key only, leaving the file plain for it at its end.
TEST_F(CliRunKilledTest, EveryCommandWaitsForTheProgramThatStillRuns) {
    killTheToolWhileItsProgramRuns();
    const std::string inUse = "сейчас расшифрован: с ним работает программа";
    const std::string otherKey = writeKeyFile(folder, otherKeyText(), "other.txt");
    // These commands would change the file under the running program, so they are refused even
    // with the right key. check only looks, so it succeeds and gives the same warning.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"protect", "--key-file", key, database},
                                                    {"unprotect", "--key-file", key, database},
                                                    {"rekey", "--key-file", key, "--new-key-file", otherKey, database},
                                                    {"recover", database}}) {
        expectTold(runCli(command), kRefused, inUse);
    }
    expectTold(runCli({"check", database}), kSuccess, inUse);
    // Steady to compare with, because the program is waiting for released and writes nothing
    // meanwhile.
    const Bytes beforeTheWrongKey = readBytes(database);
    // Nor does a whole file's ciphering replace it.
    for (const char* command : {"encrypt-file", "decrypt-file"}) {
        // The key file doubles as the source, since any existing file will do: the refusal is
        // about the target.
        expectTold(runCli({command, "--key-file", key, "--overwrite", key, database}), kRefused,
                   "база данных, с которой сейчас идёт работа");
    }
    // A run that joined with another key could later protect the file with a key that the first
    // user does not have. It is refused before its program starts, which the absence of ran
    // confirms.
    expectTold(runCli({"run", "--key-file", otherKey, database, "--", KESTRAVON_RUN_TEST_PROGRAM, "touch=" + ran}),
               kRefused, "но этот ключ не тот, с которым их работа началась");
    EXPECT_FALSE(std::filesystem::exists(ran));
    EXPECT_EQ(readBytes(database), beforeTheWrongKey);
    // The run's own key lets a second program join and work on the plain file. When it ends, the
    // first one is still there, so the tool leaves the file plain, says so and returns the
    // program's success.
    expectTold(runCli({"run", "--key-file", key, database, "--", KESTRAVON_RUN_TEST_PROGRAM, "plain=" + database,
                       "touch=" + ran}),
               kSuccess, "ещё работают другие программы");
    EXPECT_TRUE(std::filesystem::exists(ran));
    letTheProgramEnd();
    // Once the last program has ended, no tool is left to act: the file lies plain with both
    // writes until the next command.
    EXPECT_EQ(readBytes(database), withWrites(plain, writes));
}

TEST_F(CliRunKilledTest, CommandsWithoutTheKeySayThatTheFileLiesPlain) {
    killTheToolWhileItsProgramRuns();
    letTheProgramEnd();
    const std::string liesPlain = "лежит на диске расшифрованным";
    expectTold(runCli({"recover", database}), kRefused, liesPlain);
    // unprotect is given the key and is refused all the same; unlike protect, it does not put the
    // file back under the key first.
    expectTold(runCli({"unprotect", "--key-file", key, database}), kRefused, liesPlain);
    // check is not refused: its verdict on the content goes to the output, the warning about the
    // plain file to the error stream.
    const ProcessResult check = runCli({"check", database});
    expectTold(check, kSuccess, liesPlain);
    EXPECT_TRUE(contains(check.output, "похож на незашифрованную базу данных Access")) << printed(check);
    EXPECT_EQ(readBytes(database), withWrites(plain, writes));
    EXPECT_TRUE(markerBeside());
}

TEST_F(CliRunKilledTest, ACommandGivenTheKeyProtectsTheFileAgainFirst) {
    const std::string protectedAgain = "оставался на диске расшифрованным. Теперь он снова зашифрован этим ключом";
    // Each command first protects the file left plain and then does its own work. protect has no
    // more to do, check tries the key on the protected file, and run unprotects it again for its
    // program, which finds it plain. The output column shows that this second part took place.
    const struct {
        std::vector<std::string> command;
        std::string output;
    } cases[] = {
        {{"protect", "--key-file", key, database}, "Готово\n"},
        {{"check", "--key-file", key, database}, "Ключ подходит"},
        {{"run", "--key-file", key, database, "--", KESTRAVON_RUN_TEST_PROGRAM, "plain=" + database, "print=ran"},
         "ran\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.front());
        // Starts each pass without the writes, which the pass before left in the protected file.
        // Otherwise they would be found even if this pass had lost them.
        writeBytes(database, protectedPlain());
        killTheToolWhileItsProgramRuns();
        letTheProgramEnd();
        const ProcessResult result = runCli(c.command);
        expectTold(result, kSuccess, protectedAgain);
        EXPECT_TRUE(contains(result.output, c.output)) << printed(result);
        expectProtectedAgain(protectedWith(writes));
    }
}
#endif

}  // namespace
}  // namespace kestravon::test
