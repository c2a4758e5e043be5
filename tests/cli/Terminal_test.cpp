// On a terminal the tool asks its questions (y/N, no by default) and reads a typed key without showing it,
// also when standard input carries the key: then on the controlling terminal.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "HeadCommandRun.h"
#ifdef __linux__
#include "SystemCallFaults.h"
#endif

namespace kestravon::test {
namespace {

class CliTerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kHasPseudoTerminal) GTEST_SKIP() << kNoPseudoTerminal;
    }

    // A protected copy, which protecting again makes the tool ask about.
    std::string protectedCopy() {
        const std::string database = folder.copyOf("DateTestDatabase.mdb").string();
        EXPECT_EQ(runCli({"protect", "--key-file", key, database}).exitCode, kSuccess);
        return database;
    }

    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
    const Bytes plain = readBytes(testDataPath("DateTestDatabase.mdb"));
};

TEST_F(CliTerminalTest, AQuestionIsAskedAndOnlyYesGoesOn) {
    const struct {
        std::vector<TerminalStep> typed;
        int exitCode;
    } cases[] = {
        {{{"[y/N] ", "y\n"}}, kSuccess},     {{{"[y/N] ", "Да\n"}}, kSuccess},
        {{{"[y/N] ", " yes \n"}}, kSuccess}, {{{"[y/N] ", "n\n"}}, kRefused},
        {{{"[y/N] ", "\n"}}, kRefused},                       // no is the default
        {{{"[y/N] ", "yep\n"}}, kRefused},   {{}, kRefused},  // the input ends unanswered
    };
    for (const auto& c : cases) {
        const std::string database = protectedCopy();
        const Bytes before = readBytes(database);
        const TerminalResult result = runCliOnTerminal({"protect", "--key-file", key, database}, c.typed);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.screen;
        EXPECT_TRUE(contains(result.screen, "не похож на незашифрованную базу данных Access")) << result.screen;
        if (c.exitCode == kSuccess) {
            EXPECT_TRUE(contains(result.screen, "Готово")) << result.screen;
            EXPECT_EQ(readBytes(database), plain);  // protected twice with the same key
        } else {
            EXPECT_TRUE(contains(result.screen, "Команда отменена. Файл не изменён.")) << result.screen;
            EXPECT_EQ(readBytes(database), before);
        }
        EXPECT_FALSE(anyJournalBeside(database));
        std::filesystem::remove(database);
    }
}

TEST_F(CliTerminalTest, AKeyTypedOnTheTerminalIsNotShownAndTheQuestionsStillAreAnswered) {
    const std::string database = protectedCopy();
    const std::string typedKey = strongKeyText();
    const TerminalResult result =
        runCliOnTerminal({"unprotect", "--key-file", "-", database}, {{"Введите ключ", typedKey + "\n"}});
    EXPECT_EQ(result.exitCode, kSuccess) << result.screen;
    EXPECT_FALSE(contains(result.screen, typedKey.substr(0, 16))) << result.screen;
    EXPECT_EQ(readBytes(database), plain);

    // The terminal shows typing again once the key is read: the answer to the question is echoed.
    ASSERT_EQ(runCli({"protect", "--key-file", key, database}).exitCode, kSuccess);
    const TerminalResult declined = runCliOnTerminal({"protect", "--key-file", "-", database},
                                                     {{"Введите ключ", typedKey + "\n"}, {"[y/N] ", "no-thanks\n"}});
    EXPECT_EQ(declined.exitCode, kRefused) << declined.screen;
    EXPECT_TRUE(contains(declined.screen, "no-thanks")) << declined.screen;
    EXPECT_FALSE(contains(declined.screen, typedKey.substr(0, 16))) << declined.screen;
}

// As gpg, ssh and age do: the key comes from a file on standard input, and the question still reaches the
// user, on the terminal the tool was started from.
TEST_F(CliTerminalTest, WithTheKeyOnStandardInputTheQuestionIsAskedOnTheControllingTerminal) {
    for (const auto& [answer, exitCode] : {std::pair{"y\n", kSuccess}, std::pair{"n\n", kRefused}}) {
        const std::string database = protectedCopy();
        const Bytes before = readBytes(database);
        const TerminalResult result =
            runCliOnTerminal({"protect", "--key-file", "-", database}, {{"[y/N] ", answer}}, key);
        EXPECT_EQ(result.exitCode, exitCode) << result.screen;
        EXPECT_TRUE(contains(result.screen, "не похож на незашифрованную базу данных Access")) << result.screen;
        EXPECT_FALSE(contains(result.screen, "--yes")) << result.screen;  // asked, not refused for want of a terminal
        EXPECT_EQ(readBytes(database), exitCode == kSuccess ? plain : before);
        std::filesystem::remove(database);
    }
}

// /dev/tty as the key file: the key is typed on the terminal, unseen, while standard input is elsewhere;
// so is /dev/stdin when standard input is the terminal.
TEST_F(CliTerminalTest, AKeyFileThatIsTheTerminalHasTheKeyTypedUnseen) {
    const std::string typedKey = strongKeyText();
    const std::string nothing = writeKeyFile(folder, "", "nothing");
    const struct {
        const char* keyFile;
        std::string standardInput;
    } cases[] = {{"/dev/tty", nothing}, {"/dev/stdin", ""}};
    for (const auto& c : cases) {
        const std::string database = protectedCopy();
        const TerminalResult result =
            runCliOnTerminal({"protect", "--key-file", c.keyFile, database},
                             {{"Введите ключ", typedKey + "\n"}, {"[y/N] ", "y\n"}}, c.standardInput);
        EXPECT_EQ(result.exitCode, kSuccess) << c.keyFile << "\n" << result.screen;
        EXPECT_FALSE(contains(result.screen, typedKey.substr(0, 16))) << result.screen;
        EXPECT_EQ(readBytes(database), plain) << c.keyFile;  // protected twice with the typed key
        std::filesystem::remove(database);
    }
}

#ifdef __linux__
// A terminal whose echo cannot be turned off would show the key as it is typed: it is never asked for there.
TEST_F(CliTerminalTest, AKeyIsNotAskedForWhereTheTerminalWouldShowIt) {
    for (const char* keyFile : {"-", "/dev/tty"}) {
        const std::string database = folder.copyOf("DateTestDatabase.mdb").string();
        TerminalResult result;
        {
            const SystemCallFailure echoStaysOn("tcsetattr");
            result = runCliOnTerminal({"protect", "--key-file", keyFile, database}, {{"не набрать", ""}});
        }
        EXPECT_EQ(result.exitCode, kFailure) << keyFile << "\n" << result.screen;
        EXPECT_FALSE(contains(result.screen, "Введите ключ")) << result.screen;
        EXPECT_EQ(readBytes(database), plain) << keyFile;
        std::filesystem::remove(database);
    }
}
#endif

TEST_F(CliTerminalTest, QuietStillAsksAndShowsNoSuccess) {
    const std::string database = protectedCopy();
    const TerminalResult result =
        runCliOnTerminal({"protect", "-q", "--key-file", "-", database}, {{"[y/N] ", "y\n"}}, key);
    EXPECT_EQ(result.exitCode, kSuccess) << result.screen;
    EXPECT_TRUE(contains(result.screen, "Всё равно зашифровать?")) << result.screen;
    EXPECT_FALSE(contains(result.screen, "Готово")) << result.screen;
    EXPECT_EQ(readBytes(database), plain);
}

}  // namespace
}  // namespace kestravon::test
