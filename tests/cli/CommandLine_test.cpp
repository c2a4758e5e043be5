// The tool's command line: its help, its version, and what it says to a command line it cannot take.
#include <gtest/gtest.h>

#include "CliRun.h"

namespace kestravon::test {
namespace {

// Two tests go through this list, so a command added here must appear in the tool's help and have
// a help of its own.
const std::vector<std::string> kCommands = {"genkey",  "protect",      "unprotect",    "rekey", "check",
                                            "recover", "encrypt-file", "decrypt-file", "keys",  "mount"};

TEST(CommandLine, TheToolsHelpListsEveryCommandAndTheExitStatuses) {
    for (const char* asked : {"--help", "-h", "help"}) {
        const ProcessResult result = runCli({asked});
        EXPECT_EQ(result.exitCode, kSuccess) << asked;
        EXPECT_TRUE(result.errors.empty()) << asked;
        // The spaces around the name tie the match to a whole word in the list: "  protect " is
        // not found within "  unprotect ", where "un" stands before it.
        for (const std::string& command : kCommands)
            EXPECT_TRUE(contains(result.output, "  " + command + " ")) << command;
        // The line break and the spaces on both sides make this match a row of the status table,
        // not a digit somewhere in the text.
        for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  "}) {
            EXPECT_TRUE(contains(result.output, status)) << status;
        }
        EXPECT_TRUE(contains(result.output, "--key-file")) << result.output;
        EXPECT_TRUE(contains(result.output, "--key-store")) << result.output;
    }
}

TEST(CommandLine, EveryCommandHasItsOwnHelpWithItsExitStatuses) {
    for (const std::string& command : kCommands) {
        // The last form shows that a request for help wins over the rest of the line. "k" need not
        // be a readable key file, and the form also holds for recover, which otherwise rejects
        // --key-file, and for keys, which takes no stray argument.
        for (const std::vector<std::string>& asked :
             std::vector<std::vector<std::string>>{{command, "--help"},
                                                   {command, "-h"},
                                                   {"help", command},
                                                   {command, "--key-file", "k", "--help", "x"}}) {
            const ProcessResult result = runCli(asked);
            EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
            EXPECT_TRUE(contains(result.output, "Использование: kestravon-cli " + command)) << result.output;
            EXPECT_TRUE(contains(result.output, "Коды завершения:")) << command;
            EXPECT_TRUE(contains(result.output, "\n  2  неверная командная строка")) << command;
            EXPECT_TRUE(contains(result.output, "\n  -q, --quiet ")) << command;
        }
    }
    // The commands that settle an interrupted command before their own say what then follows.
    for (const char* command : {"protect", "unprotect", "rekey", "mount"}) {
        EXPECT_TRUE(contains(runCli({command, "--help"}).output, "\n  4  ")) << command;
    }
}

TEST(CommandLine, TheVersionAsTheToolOrAnyCommandIsAskedForIt) {
    TemporaryFolder folder;
    const std::string database = folder.copyOf("nwind.mdb").string();
    const Bytes original = readBytes(database);
    const ProcessResult version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, kSuccess);
    EXPECT_TRUE(contains(version.output, "kestravon-cli ")) << version.output;
    EXPECT_EQ(version.output.back(), '\n');
    // The last form names a key file that does not exist and a real database. Exit status 0 shows
    // that the version is printed before the key is looked for, and the comparison after the loop
    // shows that the database was not touched.
    for (const std::vector<std::string>& asked :
         std::vector<std::vector<std::string>>{{"-V"},
                                               {"protect", "--version"},
                                               {"genkey", "-V"},
                                               {"protect", "--key-file", "missing.key", "-V", database}}) {
        const ProcessResult result = runCli(asked);
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        // Equal to the tool's own answer to the letter, so a command adds no name or text of its
        // own.
        EXPECT_EQ(result.output, version.output) << printed(result);
        EXPECT_TRUE(result.errors.empty()) << printed(result);
    }
    EXPECT_EQ(readBytes(database), original);
    // After "--" it is a file's name like any other.
    EXPECT_EQ(runCli({"check", "--", "--version"}).exitCode, kFailure);
}

TEST(CommandLine, AWrongCommandLineIsAUsageErrorOnStandardErrorAndChangesNothing) {
    TemporaryFolder folder;
    const std::string database = folder.copyOf("nwind.mdb").string();
    const std::string key = writeKeyFile(folder, strongKeyText());
    const Bytes original = readBytes(database);
    // Each case is one mistake and the phrase that must name it. Close mistakes have different
    // phrases: "--key-file" at the end of the line has no value, while "--key-file=" has an empty
    // one. The unfit labels hold a line break, a tab, an escape sequence, and U+0085, a control
    // character that takes two bytes in UTF-8, so a test of single bytes below 0x20 would let it
    // through.
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{}, "не указана команда"},
        {{"encipher"}, "неизвестная команда «encipher»"},
        {{"--verbose"}, "неизвестный параметр «--verbose»"},
        {{"protect", database}, "не указан параметр --key-file"},
        {{"protect", "--key-file", key}, "не указан ФАЙЛ_БД"},
        {{"protect", "--key-file", key, database, database}, "лишний аргумент"},
        {{"protect", "--key-file"}, "после параметра «--key-file» нет значения"},
        {{"protect", "--key-file=", database}, "значение параметра «--key-file» пусто"},
        {{"protect", "--key-file", key, "--key-file", key, database}, "указан дважды"},
        {{"protect", "--yes=no", "--key-file", key, database}, "не бывает значения"},
        {{"protect", "--force", "--key-file", key, database}, "неизвестный параметр «--force»"},
        {{"protect", "--key-file", key, ""}, "ФАЙЛ_БД пуст"},
        {{"unprotect", "--key-file", key, "-o", "x", database}, "неизвестный параметр «-o»"},
        {{"check", "--yes", database}, "неизвестный параметр «--yes»"},
        {{"recover"}, "не указан ФАЙЛ_БД"},
        {{"recover", "--key-file", key, database}, "неизвестный параметр «--key-file»"},
        {{"genkey", "extra"}, "лишний аргумент «extra»"},
        {{"genkey", "-o"}, "после параметра «-o» нет значения"},
        // The key comes from one place, and a label of the key store is text that a list can show.
        {{"protect", "--key-file", key, "--key-store", "label", database}, "укажите либо --key-file, либо --key-store"},
        {{"check", "--key-store", "label", "--key-file", key, database}, "укажите либо --key-file, либо --key-store"},
        {{"unprotect", "--key-store=", database}, "значение параметра «--key-store» пусто"},
        {{"genkey", "--store", "two\nlines"}, "имя ключа в параметре --store непригодно"},
        {{"genkey", "--store", "\x1B[2J"}, "имя ключа в параметре --store непригодно"},
        {{"protect", "--key-store", "tab\there", database}, "имя ключа в параметре --key-store непригодно"},
        {{"check", "--key-store", "\xC2\x85", database}, "имя ключа в параметре --key-store непригодно"},
#ifndef _WIN32  // Windows hands a program its arguments as UTF-16, which has no malformed bytes
        {{"keys", "--delete", "\xFF"}, "имя ключа в параметре --delete непригодно"},
#endif
        {{"keys", "--yes"}, "--delete, а он не указан"},
        {{"keys", "label"}, "лишний аргумент «label»"},
        {{"keys", "--key-store", "label"}, "неизвестный параметр «--key-store»"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, kUsage) << printed(result);
        // Standard output stays empty so that a program reading it through a pipe does not take
        // the complaint for a result.
        EXPECT_TRUE(result.output.empty()) << printed(result);
        EXPECT_TRUE(contains(result.errors, c.says)) << printed(result) << "\nlacks: " << c.says;
        // Whatever the mistake, the message also points to the help.
        EXPECT_TRUE(contains(result.errors, "--help")) << printed(result);
    }
    // One comparison after the loop covers all the cases, as they share the same copy and none may
    // write to it. Several of them differ from a valid protect command by a single argument.
    EXPECT_EQ(readBytes(database), original);
}

TEST(CommandLine, OptionsMayStandAnywhereAndTwoDashesEndThem) {
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
    const std::string database = folder.copyOf("DateTestDatabase.mdb").string();
    const std::string dashed = (folder / "-db.mdb").string();
    // Copied before the protect command below, so this second file stays plain and the last check
    // can end with status 0.
    std::filesystem::copy_file(database, dashed);

    // Here the option follows the file and its value is an argument of its own. The next command
    // puts the option first and joins the value with "=".
    EXPECT_EQ(runCli({"protect", database, "--key-file", key}).exitCode, kSuccess);
    EXPECT_EQ(runCli({"unprotect", "--key-file=" + key, database}).exitCode, kSuccess);
    // Both commands must have used the same key for the bytes to match the fixture again, so the
    // two ways of giving the value are shown to mean the same.
    EXPECT_EQ(readBytes(database), readBytes(testDataPath("DateTestDatabase.mdb")));

    // A relative name that starts with a dash is a file only after "--".
    const auto previousFolder = std::filesystem::current_path();
    // The name has to be relative to begin with a dash: the full path in `dashed` begins with the
    // folder. The working folder belongs to the whole test process, so it is put back before the
    // results are looked at and later tests do not run from here.
    std::filesystem::current_path(folder.path());
    const ProcessResult asOption = runCli({"check", "-db.mdb"});
    const ProcessResult asFile = runCli({"check", "--", "-db.mdb"});
    std::filesystem::current_path(previousFolder);
    // Status 2 means the name was taken for an unknown option and no file was looked for.
    EXPECT_EQ(asOption.exitCode, kUsage) << printed(asOption);
    EXPECT_EQ(asFile.exitCode, kSuccess) << printed(asFile);
}

}  // namespace
}  // namespace kestravon::test
