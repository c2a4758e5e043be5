// -q and --quiet: a command that does its work says nothing, but for what is its result (genkey's key);
// errors, refusals and the settling of an interrupted command are told as ever.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "HeadCommandRun.h"

namespace kestravon::test {
namespace {

// Runs the tool with -q or --quiet through runCli and compares its exit status, its two output
// streams and the bytes left in the database. The first test sends one database through a chain of
// commands that must all stay silent; the second collects the cases that must still speak, on the
// error stream. Both draw on the fixture, which gives every test a temporary folder, two key files
// and the two states a database can be in, plain and protected.
class CliQuietTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the folder must come before the
    // key files written into it, and plain before protectedForm, which is worked out from it.
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
    const std::string wrongKey = writeKeyFile(folder, otherKeyText(), "other.key");
    const Bytes plain = readBytes(testDataPath("DateTestDatabase.mdb"));
    const Bytes protectedForm = completedResult(plain, HeadDirection::Protect);
};

TEST_F(CliQuietTest, EveryCommandThatDoesItsWorkSaysNothing) {
    const std::string database = folder.copyOf("DateTestDatabase.mdb").string();
    const std::string enciphered = (folder / "whole.bin").string();
    const std::string deciphered = (folder / "whole.mdb").string();
    const std::string newKey = (folder / "new.key").string();
    // The rows form one chain on a single file, so their order matters. Protecting twice with the
    // same key gives the plain bytes back: row 1 goes from plain to protectedForm, the --yes row
    // goes back to plain, and the two unprotect rows then go to protectedForm and to plain again.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const Bytes& database;  // what the database holds afterwards
    } cases[] = {
        {{"protect", "-q", "--key-file", key, database}, kSuccess, protectedForm},
        {{"check", "--quiet", "--key-file", key, database}, kSuccess, protectedForm},
        {{"check", "-q", "--key-file", wrongKey, database}, kRefused, protectedForm},  // no, told by the status
        {{"check", database, "-q"}, kRefused, protectedForm},
        {{"protect", "--quiet", "--yes", "--key-file", key, database}, kSuccess, plain},  // --yes answered a question
        {{"check", "-q", database}, kSuccess, plain},
        {{"unprotect", "-q", "--yes", "--key-file", key, database}, kSuccess, protectedForm},
        {{"unprotect", "--key-file", key, database, "--quiet"}, kSuccess, plain},
        {{"recover", "-q", database}, kSuccess, plain},  // nothing to settle
        {{"encrypt-file", "-q", "--key-file", key, database, enciphered}, kSuccess, plain},
        {{"decrypt-file", "-q", "--key-file", key, enciphered, deciphered}, kSuccess, plain},
        {{"genkey", "-q", "-o", newKey}, kSuccess, plain},
    };
    for (const auto& c : cases) {
        const ProcessResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.front() << "\n" << printed(result);
        EXPECT_EQ(result.output, "") << c.arguments.front();
        EXPECT_EQ(result.errors, "") << c.arguments.front();
        EXPECT_EQ(readBytes(database), c.database) << c.arguments.front();
    }
    // The two whole-file commands leave the database alone, so the table cannot show their result;
    // the round trip through whole.bin shows it here.
    EXPECT_EQ(readBytes(deciphered), plain);
    EXPECT_EQ(readBytes(newKey).size(), 1025u);

    // genkey's result is the key itself, printed as without -q.
    const ProcessResult printedKey = runCli({"genkey", "--quiet"});
    EXPECT_EQ(printedKey.exitCode, kSuccess) << printed(printedKey);
    EXPECT_EQ(printedKey.output.size(), 1025u) << printed(printedKey);
    EXPECT_EQ(printedKey.errors, "");

    // After 1024 written bytes recover goes back to the plain file. Settling is the very work
    // asked of recover, so with -q it is silent, unlike the settling that takes the place of
    // another command.
    const std::string interrupted = interruptedProtectOf(folder, "DateTestDatabase.mdb", 1024);
    const ProcessResult settled = runCli({"recover", "-q", interrupted});
    EXPECT_EQ(settled.exitCode, kSuccess) << printed(settled);
    EXPECT_EQ(settled.output + settled.errors, "");
    EXPECT_EQ(readBytes(interrupted), plain);
}

TEST_F(CliQuietTest, ErrorsRefusalsAndASettledInterruptionAreStillTold) {
    const std::string database = folder.copyOf("DateTestDatabase.mdb").string();
    // The row that protects again needs a file that is already protected, or no question would be
    // asked.
    ASSERT_EQ(runCli({"protect", "--key-file", key, database}).exitCode, kSuccess);
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"protect", "-q", "--key-file", key, (folder / "missing.mdb").string()}, kFailure, "не найден"},
        {{"protect", "-q", "--key-file", key, database}, kRefused, "Всё равно зашифровать?"},
        {{"unprotect", "-q", "--key-file", (folder / "missing.key").string(), database}, kFailure, "Ключ не прочитан"},
        {{"encrypt-file", "-q", "--key-file", key, database, key}, kRefused, "уже существует"},
        {{"protect", "-q", "--quiet", "--key-file", key}, kUsage, "не указан ФАЙЛ_БД"},
        {{"genkey", "-q", "-o", key}, kRefused, "уже существует"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << printed(result);
        EXPECT_TRUE(contains(result.errors, c.says)) << printed(result) << "\nlacks: " << c.says;
        EXPECT_EQ(result.output, "");
    }
    // Several rows named this database, and none may have altered it.
    EXPECT_EQ(readBytes(database), protectedForm);

    const std::string interrupted = interruptedProtectOf(folder, "nwind.mdb", 1024);
    const ProcessResult settled = runCli({"unprotect", "-q", "--key-file", key, interrupted});
    // A caller who asked for unprotect must learn that it was not done, so even with -q the status
    // is not kSuccess and the message stays.
    EXPECT_EQ(settled.exitCode, kSettledInstead) << printed(settled);
    EXPECT_TRUE(contains(settled.errors, "Запрошенная команда не выполнялась")) << printed(settled);
}

}  // namespace
}  // namespace kestravon::test
