// rekey from the command line: the key of a protected file changed in one journaled step, the keys'
// rules, the old key's question, and an interruption settled by the next command, which says which key
// the file is protected with.
#include <gtest/gtest.h>

#include <algorithm>

#include "CliRun.h"
#include "HeadCommandRun.h"

namespace kestravon::test {
namespace {

// Drives rekey through the tool, with key files, standard input and a terminal as the sources of
// its two keys, and checks the database bytes after each outcome. A file is first protected with
// the old key, then rekeyed, and the result is proved by comparing it with a reference or by
// unprotecting it with the key it should now have. Refused commands must leave the file as it was.
// Interrupted ones are staged from precomputed bytes and settled either by recover or by the next
// rekey.
const char* const kFixtures[] = {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"};

class CliRekeyTest : public ::testing::Test {
protected:
    // A copy of the fixture protected with the old key by the tool itself.
    std::string protectedCopy(const char* fixture = "DateTestDatabase.mdb") {
        const std::string database = folder.copyOf(fixture).string();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns a string.
        EXPECT_EQ(runCli({"protect", "--key-file", oldKey, database}).exitCode, kSuccess);
        return database;
    }

    // Leaves out --yes, so a rekey that leads to a question ends in a refusal unless a terminal
    // answers it. Either key may also be given as "-" for standard input.
    std::vector<std::string> rekey(const std::string& database, const std::string& from, const std::string& to) {
        return {"rekey", "--key-file", from, "--new-key-file", to, database};
    }

    // The folder is declared before the keys because their initialisers write files into it.
    TemporaryFolder folder;
    const std::string oldKey = writeKeyFile(folder, strongKeyText(), "old.key");
    const std::string newKey = writeKeyFile(folder, otherKeyText(), "new.key");
};

TEST_F(CliRekeyTest, EveryFixtureIsThenUnprotectedWithTheNewKeyAndNotWithTheOldOne) {
    for (const char* fixture : kFixtures) {
        SCOPED_TRACE(fixture);
        const Bytes plain = readBytes(testDataPath(fixture));
        const std::string database = protectedCopy(fixture);
        // What protecting the plain file with the new key gives, made by the tool on another copy.
        const std::string reference = (folder / "reference.mdb").string();
        // The same name serves each fixture, the .accdb one included; only the bytes are compared
        // with it.
        writeBytes(reference, plain);
        ASSERT_EQ(runCli({"protect", "--key-file", newKey, reference}).exitCode, kSuccess);

        const ProcessResult result = runCli(rekey(database, oldKey, newKey));
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        EXPECT_EQ(result.output, "Готово\n");
        EXPECT_TRUE(result.errors.empty()) << result.errors;
        // Rekeying must give exactly what protecting the plain file with the new key gives, so
        // nothing of the old key remains in the file.
        EXPECT_EQ(readBytes(database), readBytes(reference));
        EXPECT_FALSE(anyJournalBeside(database));

        const ProcessResult checked = runCli({"check", "--key-file", newKey, database});
        EXPECT_EQ(checked.exitCode, kSuccess) << printed(checked);
        // This attempt must change nothing, since the next command unprotects the same file with
        // the new key and expects the plain bytes.
        expectRefused({"unprotect", "--key-file", oldKey, database}, kRefused, "скорее всего, ключ не тот");
        const ProcessResult unprotected = runCli({"unprotect", "--key-file", newKey, database});
        EXPECT_EQ(unprotected.exitCode, kSuccess) << printed(unprotected);
        EXPECT_EQ(readBytes(database), plain);
        std::filesystem::remove(database);
        std::filesystem::remove(reference);
    }
}

TEST_F(CliRekeyTest, EitherKeyMayComeFromStandardInputButNotBoth) {
    const Bytes plain = readBytes(testDataPath("DateTestDatabase.mdb"));
    const std::string database = protectedCopy();
    // The second argument is what the tool reads from standard input. The key is accepted here
    // with a line end after it and in the next run without one.
    const ProcessResult oldFromInput = runCli(rekey(database, "-", newKey), strongKeyText() + "\n");
    EXPECT_EQ(oldFromInput.exitCode, kSuccess) << printed(oldFromInput);
    const ProcessResult newFromInput = runCli(rekey(database, newKey, "-"), strongKeyText());
    EXPECT_EQ(newFromInput.exitCode, kSuccess) << printed(newFromInput);
    // Changed there and back: protected with the old key again.
    ASSERT_EQ(runCli({"unprotect", "--key-file", oldKey, database}).exitCode, kSuccess);
    EXPECT_EQ(readBytes(database), plain);

    // Protected again, so that the file itself gives no ground for the refusal that follows.
    ASSERT_EQ(runCli({"protect", "--key-file", oldKey, database}).exitCode, kSuccess);
    // One standard input cannot supply two keys, so this is a usage error although a good key is
    // waiting there.
    expectRefused(rekey(database, "-", "-"), kUsage, "только один из двух ключей", strongKeyText());
}

TEST_F(CliRekeyTest, TheCommandLineNamesBothKeysOnce) {
    const std::string database = protectedCopy();
    const std::string none = "не указан параметр";
    // The rows go from a missing key, through one key given from two sources and an option given
    // twice, to a store name with a tab in it. All are usage errors, found in the arguments
    // themselves.
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"rekey", "--key-file", oldKey, database}, none + " --new-key-file или --new-key-store"},
        {{"rekey", "--new-key-file", newKey, database}, none + " --key-file или --key-store"},
        {{"rekey", "--key-file", oldKey, "--key-store", "old", "--new-key-file", newKey, database},
         "укажите либо --key-file, либо --key-store"},
        {{"rekey", "--key-file", oldKey, "--new-key-file", newKey, "--new-key-store", "new", database},
         "укажите либо --new-key-file, либо --new-key-store"},
        {{"rekey", "--key-file", oldKey, "--new-key-file", newKey, "--new-key-file", newKey, database},
         "--new-key-file"},
        {{"rekey", "--key-file", oldKey, "--new-key-store", "a\tb", database}, "--new-key-store непригодно"},
    };
    for (const auto& c : cases) expectRefused(c.arguments, kUsage, c.says);
    const ProcessResult noDatabase = runCli({"rekey", "--key-file", oldKey, "--new-key-file", newKey});
    EXPECT_EQ(noDatabase.exitCode, kUsage) << printed(noDatabase);
}

TEST_F(CliRekeyTest, KeysThatAreUnreadableWeakOrTheOldOneAreRefusedAndChangeNothing) {
    const std::string database = protectedCopy();
    // The old key in small letters and with a line end is still the same key. The test for equal
    // keys must therefore compare what the texts mean and not the texts, or this file would pass
    // as a new key.
    std::string lowerCase = strongKeyText();
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(lowerCase.begin(), lowerCase.end(), lowerCase.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string notHex = otherKeyText();
    // Messages count positions from one: index 40 is reported as position 41, and the space at
    // index 2 of "12 4" as position 3.
    notHex[40] = 'G';
    // The status tells two kinds of trouble apart: a key that was read but may not be used, being
    // weak or equal to the old one, gives kRefused; a key that could not be read or understood
    // gives kFailure.
    const struct {
        std::string from;
        std::string to;
        int exitCode;
        std::string says;
    } cases[] = {
        {oldKey, writeKeyFile(folder, weakKeyText(), "weak.key"), kRefused, "Новый ключ слабый"},
        {oldKey, oldKey, kRefused, "Новый ключ совпадает со старым"},
        {oldKey, writeKeyFile(folder, lowerCase + "\n", "lower.key"), kRefused, "Новый ключ совпадает со старым"},
        {oldKey, writeKeyFile(folder, notHex, "bad.key"), kFailure, "Новый ключ не распознан: в позиции 41 стоит «G»"},
        {writeKeyFile(folder, "12 4", "short.key"), newKey, kFailure,
         "Старый ключ не распознан: в позиции 3 стоит пробел"},
        {writeKeyFile(folder, "AB", "two.key"), newKey, kFailure, "в файле ключа «"},
        {(folder / "missing.key").string(), newKey, kFailure, "Не удалось открыть файл"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = expectRefused(rekey(database, c.from, c.to), c.exitCode, c.says);
        // The wording depends on how far the command came, but either way the user is told that
        // the file was left alone.
        EXPECT_TRUE(contains(result.errors, "Файл не изменён") || contains(result.errors, "Команда не выполнялась"))
            << result.errors;
    }
}

TEST_F(CliRekeyTest, AFileShorterThanTheHeadIsRefusedEvenWithYes) {
    const std::string database = (folder / "short.mdb").string();
    const Bytes plain = readBytes(testDataPath("nwind.mdb"));
    // Real database bytes cut to 4096, so that the length and not the content is the ground for
    // refusal.
    writeBytes(database, Bytes(plain.begin(), plain.begin() + 4096));
    const std::vector<std::string> arguments = {"rekey",          "--yes", "--key-file", oldKey,
                                                "--new-key-file", newKey,  database};
    // --yes answers questions, and this is not one: a file without a whole head is refused
    // outright. The command can be run twice for its two phrases because the first run changes
    // nothing.
    expectRefused(arguments, kRefused, "короче 65 536 байт: в нём 4 096 байт");
    expectRefused(arguments, kRefused, "не бывает короче");
}

TEST_F(CliRekeyTest, AnOldKeyThatDoesNotUnprotectTheFileIsAQuestionThatYesAnswers) {
    const Bytes plain = readBytes(testDataPath("nwind.mdb"));
    const std::string database = folder.copyOf("nwind.mdb").string();
    // The old key's units in another order: as strong, and another key.
    const std::string third = strongKeyText().substr(4) + strongKeyText().substr(0, 4);
    const std::string thirdKey = writeKeyFile(folder, third, "third.key");
    ASSERT_EQ(runCli({"protect", "--key-file", thirdKey, database}).exitCode, kSuccess);
    const Bytes protectedBytes = readBytes(database);

    // The file is under the third key, so the old key given does not fit. Without an answer the
    // question becomes a refusal, whose text must mention --yes as the way on.
    const ProcessResult refused = expectRefused(rekey(database, oldKey, newKey), kRefused, "старый ключ не тот");
    EXPECT_TRUE(contains(refused.errors, "--yes")) << refused.errors;
    const std::string plainCopy = folder.copyOf("DateTestDatabase.mdb").string();
    // A plain file raises the question for another reason, and the message has to say so instead
    // of blaming the key.
    expectRefused(rekey(plainCopy, oldKey, newKey), kRefused, "выглядит как незашифрованная база данных Access");

    // Answered yes it goes through, and changing the key back undoes it.
    const ProcessResult forced = runCli({"rekey", "--yes", "--key-file", oldKey, "--new-key-file", newKey, database});
    EXPECT_EQ(forced.exitCode, kSuccess) << printed(forced);
    EXPECT_TRUE(contains(forced.errors, "Ответ «да» дан параметром --yes")) << forced.errors;
    EXPECT_NE(readBytes(database), protectedBytes);
    // This run needs --yes as well, because the forced change did not leave a file that the new
    // key unprotects.
    ASSERT_EQ(runCli({"rekey", "--yes", "--key-file", newKey, "--new-key-file", oldKey, database}).exitCode, kSuccess);
    EXPECT_EQ(readBytes(database), protectedBytes);
    ASSERT_EQ(runCli({"unprotect", "--key-file", thirdKey, database}).exitCode, kSuccess);
    EXPECT_EQ(readBytes(database), plain);
}

TEST_F(CliRekeyTest, AnInterruptedRekeyIsSettledFirstAndTheToolSaysWhichKeyTheFileHas) {
    const Bytes plain = readBytes(testDataPath("DateTestDatabase.mdb"));
    // The starting point of a rekey is a protected file, so both expected states are built in two
    // steps: plain to protected with the old key, and from there to protected with the new one.
    const Bytes original = completedResult(plain, HeadDirection::Protect);
    const Bytes rekeyed = completedResult(original, HeadDirection::Rekey);
    // As with protect, a part of the new head is not enough: 0 and 30208 bytes go back to the old
    // key, the whole head keeps the new one. The user has to be told which, since the file is
    // protected in both cases.
    const struct {
        std::size_t writtenBytes;
        const Bytes& settled;
        std::string says;
    } cases[] = {
        {0, original, "Файл возвращён в точности в то состояние, в котором был до неё: он зашифрован старым ключом."},
        {30208, original, "он зашифрован старым ключом"},
        {kProtectedHeadSize, rekeyed, "новое начало файла уже было записано целиком: файл зашифрован новым ключом."},
    };
    for (const auto& c : cases) {
        const std::string database = (folder / "db.mdb").string();
        // Puts the database and its journal in place anew under the same name, so each round, and
        // the second half of each round, starts from the same interruption.
        interruptCommandOf(database, original, HeadDirection::Rekey, c.writtenBytes);
        const ProcessResult recovered = runCli({"recover", database});
        EXPECT_EQ(recovered.exitCode, kSuccess) << printed(recovered);
        // Recover tells of the settling on standard output, being its result; the rekey below
        // tells of it on the error stream.
        EXPECT_TRUE(contains(recovered.output, "Предыдущая смена ключа файла «" + database + "» была прервана"))
            << recovered.output;
        EXPECT_TRUE(contains(recovered.output, c.says)) << recovered.output;
        EXPECT_EQ(readBytes(database), c.settled);
        EXPECT_FALSE(anyJournalBeside(database));

        // The next rekey settles it too, and does nothing else.
        interruptCommandOf(database, original, HeadDirection::Rekey, c.writtenBytes);
        const ProcessResult next = runCli(rekey(database, oldKey, newKey));
        // The status is kSettledInstead in all three cases, even where settling has already left
        // the file with the new key. After a rollback the rekey has to be asked for again.
        EXPECT_EQ(next.exitCode, kSettledInstead) << printed(next);
        EXPECT_TRUE(contains(next.errors, c.says)) << next.errors;
        EXPECT_TRUE(contains(next.errors, "Запрошенная команда не выполнялась")) << next.errors;
        EXPECT_EQ(readBytes(database), c.settled);
        EXPECT_FALSE(anyJournalBeside(database));
    }
}

TEST_F(CliRekeyTest, KeysTypedOnTheTerminalAreAskedForByNameAndNotShown) {
    if (!kHasPseudoTerminal) GTEST_SKIP() << kNoPseudoTerminal;
    const Bytes plain = readBytes(testDataPath("DateTestDatabase.mdb"));
    const std::string database = protectedCopy();
    // Each pair holds the prompt to expect and what is then typed. The prompt must name the key
    // wanted, since rekey takes two.
    const TerminalResult typedOld = runCliOnTerminal({"rekey", "--key-file", "-", "--new-key-file", newKey, database},
                                                     {{"Введите старый ключ", strongKeyText() + "\n"}});
    EXPECT_EQ(typedOld.exitCode, kSuccess) << typedOld.screen;
    // The first 16 characters are enough to show an echo of the typed key, even if the screen
    // broke the rest of it into lines.
    EXPECT_FALSE(contains(typedOld.screen, strongKeyText().substr(0, 16))) << typedOld.screen;
    const Bytes rekeyed = readBytes(database);

    // The file has the new key now, so the old one leads to the question, which the terminal answers.
    const TerminalResult declined =
        runCliOnTerminal({"rekey", "--key-file", oldKey, "--new-key-file", "-", database},
                         {{"Введите новый ключ", otherKeyText() + "\n"}, {"[y/N] ", "n\n"}});
    // The new key has already been typed when the question comes, and a no must still leave the
    // file as the previous rekey left it.
    EXPECT_EQ(declined.exitCode, kRefused) << declined.screen;
    EXPECT_FALSE(contains(declined.screen, otherKeyText().substr(0, 16))) << declined.screen;
    EXPECT_TRUE(contains(declined.screen, "старый ключ не тот")) << declined.screen;
    EXPECT_TRUE(contains(declined.screen, "Команда отменена. Файл не изменён.")) << declined.screen;
    EXPECT_EQ(readBytes(database), rekeyed);

    // With standard input elsewhere, both keys are typed on the controlling terminal, each after its own prompt.
    const TerminalResult both = runCliOnTerminal(
        {"rekey", "--key-file", "/dev/tty", "--new-key-file", "/dev/tty", database},
        {{"Введите старый ключ", otherKeyText() + "\n"}, {"Введите новый ключ", strongKeyText() + "\n"}},
        writeKeyFile(folder, "", "nothing"));
    EXPECT_EQ(both.exitCode, kSuccess) << both.screen;
    EXPECT_FALSE(contains(both.screen, otherKeyText().substr(0, 16))) << both.screen;
    EXPECT_FALSE(contains(both.screen, strongKeyText().substr(0, 16))) << both.screen;

    // Unprotecting with the key from its file proves that the keys typed on the terminal were
    // taken exactly as typed.
    ASSERT_EQ(runCli({"unprotect", "--key-file", oldKey, database}).exitCode, kSuccess);
    EXPECT_EQ(readBytes(database), plain);
}

}  // namespace
}  // namespace kestravon::test
