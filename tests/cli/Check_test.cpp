// check: whether a file looks like a plain Access database and which, or whether a key would make it one.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "protect/CompanionFiles.h"

namespace kestravon::test {
namespace {

// One fixture for each version phrase the tool can be expected to print here. The phrase is
// compared with the tool's Russian output, so it must match to the letter.
const struct {
    const char* fixture;
    const char* version;
} kFixtures[] = {
    {"nwind.mdb", "Jet 3 (Access 97)"},
    {"DateTestDatabase.mdb", "Jet 4 (Access 2000–2003)"},
    {"ASampleDatabase.accdb", "ACE (Access 2007 и новее)"},
};

class CliCheckTest : public ::testing::Test {
protected:
    ProcessResult check(const std::vector<std::string>& arguments) {
        std::vector<std::string> full = {"check"};
        full.insert(full.end(), arguments.begin(), arguments.end());
        return runCli(full);
    }

    // Declared before the keys because members are initialised in order of declaration and both
    // key files are written into this folder.
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
    // Needs a file name of its own: under the default name it would replace the first key, and
    // both paths would lead to one key.
    const std::string otherKey = writeKeyFile(folder, otherKeyText(), "other.key");
};

TEST_F(CliCheckTest, NamesTheVersionOfEachPlainFixtureAndOnlyReadsIt) {
    for (const auto& f : kFixtures) {
        const std::string database = folder.copyOf(f.fixture).string();
        // With the write permission gone, a check that opened the file for writing would fail
        // where the system enforces permissions.
        std::filesystem::permissions(database, std::filesystem::perms::owner_read);
        const ProcessResult result = check({database});
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        EXPECT_EQ(result.output,
                  "Файл «" + database + "» похож на незашифрованную базу данных Access: " + f.version + ".\n");
        EXPECT_TRUE(result.errors.empty()) << result.errors;
        EXPECT_EQ(readBytes(database), readBytes(testDataPath(f.fixture)));
    }
}

TEST_F(CliCheckTest, TellsWhetherAKeyUnprotectsAFile) {
    for (const auto& f : kFixtures) {
        const std::string database = folder.copyOf(f.fixture).string();
        // An assertion that ends the test, since the answers below mean nothing unless the copy is
        // really protected.
        ASSERT_EQ(runCli({"protect", "--key-file", key, database}).exitCode, kSuccess);
        // Kept to show at the end that none of the three checks changed the protected file.
        const Bytes protectedBytes = readBytes(database);

        const ProcessResult without = check({database});
        // Exit status 3, not 1: the file was read and the answer is no. That answer goes to
        // standard output, unlike an error.
        EXPECT_EQ(without.exitCode, kRefused) << printed(without);
        EXPECT_TRUE(contains(without.output, "не похож на незашифрованную базу данных Access")) << without.output;

        const ProcessResult right = check({"--key-file", key, database});
        EXPECT_EQ(right.exitCode, kSuccess) << printed(right);
        EXPECT_TRUE(contains(right.output, "Ключ подходит")) << right.output;
        // The version can be named although the file on disk stays protected, so it has to come
        // from the head as the key would restore it.
        EXPECT_TRUE(contains(right.output, f.version)) << right.output;

        const ProcessResult wrong = check({"--key-file", otherKey, database});
        EXPECT_EQ(wrong.exitCode, kRefused) << printed(wrong);
        EXPECT_TRUE(contains(wrong.output, "Ключ не подходит")) << wrong.output;
        EXPECT_EQ(readBytes(database), protectedBytes);
    }
}

TEST_F(CliCheckTest, AKeyDoesNotFitAPlainFileAndTheAnswerSaysTheFileIsPlain) {
    const std::string database = folder.copyOf("nwind.mdb").string();
    // Calls runCli directly because the helper passes no standard input, and "-" makes the tool
    // read the key from there.
    const ProcessResult result = runCli({"check", "--key-file", "-", database}, strongKeyText());
    EXPECT_EQ(result.exitCode, kRefused) << printed(result);
    EXPECT_TRUE(contains(result.output, "Ключ не подходит")) << result.output;
    EXPECT_TRUE(contains(result.output, "Сам файл уже похож на незашифрованную базу данных Access: Jet 3"))
        << result.output;
}

TEST_F(CliCheckTest, ShortFilesAndOtherFiles) {
    // 19 bytes: four leading ones and the 15 characters of "Standard Jet DB". The file ends right
    // after the mark, which alone is enough for exit status 0.
    const Bytes jetMark = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n', 'd', 'a',
                           'r',  'd',  ' ',  'J',  'e', 't', ' ', 'D', 'B'};
    writeBytes(folder / "mark-only.mdb", jetMark);
    writeBytes(folder / "empty.mdb", {});
    writeBytes(folder / "text.mdb", patternBytes(70000));
    EXPECT_EQ(check({(folder / "mark-only.mdb").string()}).exitCode, kSuccess);
    EXPECT_EQ(check({(folder / "empty.mdb").string()}).exitCode, kRefused);
    EXPECT_EQ(check({(folder / "text.mdb").string()}).exitCode, kRefused);
}

TEST_F(CliCheckTest, AFileOrKeyThatCannotBeReadIsAFailure) {
    const std::string database = folder.copyOf("nwind.mdb").string();
    // Two characters that are not hex digits before a good key. The first has offset 0 and the
    // message below says position 1, so positions count from one.
    const std::string badKey = writeKeyFile(folder, std::string("XY").append(strongKeyText()), "bad.key");
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{(folder / "missing.mdb").string()}, "файл или папка не существует"},
        {{folder.path().string()}, "это папка, а не файл"},
        {{"--key-file", badKey, database}, "в позиции 1 стоит «X»"},
        {{"--key-file", (folder / "missing.key").string(), database}, "Ключ не прочитан"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = check(c.arguments);
        EXPECT_EQ(result.exitCode, kFailure) << printed(result);
        EXPECT_TRUE(contains(result.errors, c.says)) << printed(result) << "\nlacks: " << c.says;
        // A check that could not be made gives no answer on standard output, so a script cannot
        // take the failure for a verdict.
        EXPECT_TRUE(result.output.empty()) << result.output;
    }
}

TEST_F(CliCheckTest, WarnsOfAnInterruptedCommand) {
    // Only the first 512 bytes of the new head are written, so the file no longer passes as plain
    // and its journal still lies beside it.
    const std::string database = interruptedProtectOf(folder, "nwind.mdb", 512);
    const ProcessResult result = check({database});
    EXPECT_EQ(result.exitCode, kRefused) << printed(result);
    EXPECT_TRUE(contains(result.errors, "журнал прерванной команды")) << result.errors;
    EXPECT_TRUE(contains(result.errors, "kestravon-cli recover " + database)) << result.errors;
    // Checking only points to the recover command. The journal has to survive it, or there would
    // be nothing left to recover from.
    EXPECT_TRUE(std::filesystem::exists(journalPathFor(database)));
}

}  // namespace
}  // namespace kestravon::test
