// protect and unprotect from the command line: the window's head transform with its refusals, questions,
// journal and recovery.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "HeadCommandRun.h"
#include "ScriptedQuestions.h"
#include "platform/File.h"
#include "platform/Utf8.h"
#include "protect/CompanionFiles.h"
#include "protect/HeadCommand.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RecordLockHolder.h"
#include "SecondUser.h"
#endif

namespace kestravon::test {
namespace {

// Both tests that loop over these names hold for the .mdb and the .accdb format alike; the other
// tests pick one file, since what they check does not turn on the format.
const char* const kFixtures[] = {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"};

// Googletest builds a new object for each test, so each one starts with its own folder and key
// file and no test sees another's database or journal. The tests run the tool as a separate
// process, then judge it by exit status, by the text on its two outputs and by the bytes left on
// disk.
class CliHeadCommandsTest : public ::testing::Test {
protected:
    // Must stay declared before key: members are initialised in the order of declaration, and the
    // key file is written into this folder.
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
};

// No --yes is given and the error output must be empty, so a plain database with a strong key has
// to pass without raising any question, and the way back has to succeed without one too.
TEST_F(CliHeadCommandsTest, ProtectAndUnprotectEveryFixtureAsTheWindowDoes) {
    for (const char* fixture : kFixtures) {
        const std::string database = folder.copyOf(fixture).string();
        const Bytes original = readBytes(database);

        const ProcessResult protectedRun = runCli({"protect", "--key-file", key, database});
        EXPECT_EQ(protectedRun.exitCode, kSuccess) << printed(protectedRun);
        EXPECT_EQ(protectedRun.output, "Готово\n");
        EXPECT_TRUE(protectedRun.errors.empty()) << protectedRun.errors;
        // Comparing with the computed result, not merely with "changed", matters: a round trip
        // alone would also pass if both directions shared the same mistake.
        EXPECT_EQ(readBytes(database), completedResult(original, HeadDirection::Protect)) << fixture;

        const ProcessResult unprotectedRun = runCli({"unprotect", "--key-file", key, database});
        EXPECT_EQ(unprotectedRun.exitCode, kSuccess) << printed(unprotectedRun);
        EXPECT_EQ(readBytes(database), original) << fixture;
        EXPECT_FALSE(anyJournalBeside(database));
    }
}

// The names reach the tool as the system gives them (UTF-16 on Windows) and must still name the file.
TEST_F(CliHeadCommandsTest, ProtectCheckAndUnprotectACopyUnderACyrillicNameGiveTheFixtureBackByteForByte) {
    const std::filesystem::path copy =
        folder.path() / std::filesystem::path(u8"Архив баз") / std::filesystem::path(u8"Борей.mdb");
    std::filesystem::create_directory(copy.parent_path());
    std::filesystem::copy_file(testDataPath("nwind.mdb"), copy);
    const std::u8string name = copy.u8string();
    const std::string database(name.begin(), name.end());
    const Bytes original = readBytes(testDataPath("nwind.mdb"));

    const ProcessResult protectedRun = runCli({"protect", "--key-file", key, database});
    ASSERT_EQ(protectedRun.exitCode, kSuccess) << printed(protectedRun);
    EXPECT_EQ(readBytes(copy), completedResult(original, HeadDirection::Protect));

    const ProcessResult checked = runCli({"check", "--key-file", "-", database}, strongKeyText());
    EXPECT_EQ(checked.exitCode, kSuccess) << printed(checked);
    EXPECT_TRUE(contains(checked.output, "Ключ подходит")) << printed(checked);
    EXPECT_TRUE(contains(checked.output, "Борей.mdb")) << printed(checked);

    const ProcessResult unprotectedRun = runCli({"unprotect", "--key-file", key, database});
    EXPECT_EQ(unprotectedRun.exitCode, kSuccess) << printed(unprotectedRun);
    EXPECT_EQ(readBytes(copy), original);
    EXPECT_FALSE(anyJournalBeside(database));
}

TEST_F(CliHeadCommandsTest, UnprotectsWithAKeyOnStandardInputWhatTheWindowsCoreProtected) {
    for (const char* fixture : kFixtures) {
        const std::string database = folder.copyOf(fixture).string();
        const Bytes original = readBytes(database);
        ScriptedQuestions yes;
        ASSERT_EQ(runHeadCommand(database, DerivedKey(fromUtf8(strongKeyText())), HeadDirection::Protect, yes).outcome,
                  HeadCommandResult::Outcome::Completed);
        ASSERT_NE(readBytes(database), original);

        const ProcessResult result = runCli({"unprotect", "--key-file", "-", database}, strongKeyText() + "\n");
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        EXPECT_EQ(readBytes(database), original) << fixture;
    }
}

// The key box passes its text on unchanged; so does a key file, but for a byte-order mark.
TEST_F(CliHeadCommandsTest, AKeyFileReadsAsTheKeyBoxReadsItsText) {
    const Bytes protectedForm =
        completedResult(readBytes(testDataPath("DateTestDatabase.mdb")), HeadDirection::Protect);
    std::string lowerCase = strongKeyText();
    for (char& c : lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string bom = "\xEF\xBB\xBF";
    // As Windows Notepad saves "Unicode" and "Unicode big endian": UTF-16 after its byte-order mark.
    const auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : ascii) {
            bytes.push_back(bigEndian ? '\0' : c);
            bytes.push_back(bigEndian ? c : '\0');
        }
        return bytes;
    };
    const struct {
        std::string bytes;
        bool converts;
    } cases[] = {
        {strongKeyText() + "\n", true},          // 1,025 units: the last is ignored
        {strongKeyText() + "\r\n", true},        // 1,026 units: the last two are ignored
        {bom + strongKeyText() + "\r\n", true},  // the mark is not part of the text
        {lowerCase, true},
        {strongKeyText() + "\n\n", true},
        {strongKeyText() + "\r\n\r\n", false},  // 1,028 units: all are read, and CR is no digit
        {std::string(" ").append(strongKeyText()), false},
        {bom + bom + strongKeyText(), false},  // a second mark is text
        {utf16(strongKeyText() + "\r\n", false), true},
        {utf16(strongKeyText(), true), true},
        {utf16(std::string(" ").append(strongKeyText()), false), false},  // the text exactly as saved, its space too
    };
    for (const auto& c : cases) {
        const std::string database = folder.copyOf("DateTestDatabase.mdb").string();
        const std::string keyFile = writeKeyFile(folder, c.bytes, "form.key");
        const ProcessResult result = runCli({"protect", "--key-file", keyFile, database});
        if (c.converts) {
            EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
            EXPECT_EQ(readBytes(database), protectedForm);
        } else {
            EXPECT_EQ(result.exitCode, kFailure) << printed(result);
            EXPECT_TRUE(contains(result.errors, "Ключ не распознан")) << result.errors;
            EXPECT_EQ(readBytes(database), readBytes(testDataPath("DateTestDatabase.mdb")));
        }
        std::filesystem::remove(database);
    }
}

TEST_F(CliHeadCommandsTest, AKeyThatCannotBeReadOrIsNoKeyChangesNothing) {
    const std::string database = folder.copyOf("nwind.mdb").string();
    const struct {
        std::string keyFile;
        std::string input;
        std::string says;
    } cases[] = {
        {(folder / "missing.key").string(), "", "Не удалось открыть файл"},
        {writeKeyFile(folder, "", "empty.key"), "", "Ключа нет: в файле ключа"},
        {writeKeyFile(folder, "AB", "short.key"), "", "всего 2 символа"},
        {writeKeyFile(folder, "A", "one.key"), "", "всего 1 символ,"},
        {writeKeyFile(folder, "\xEF\xBB\xBF", "mark.key"), "", "Ключа нет"},
        {writeKeyFile(folder, strongKeyText().substr(0, 10) + "\xC0\xAF", "latin1.key"), "",
         "не в кодировке UTF-8 (байт 11). Сохраните файл ключа в кодировке UTF-8"},
        {writeKeyFile(folder,
                      "\xFF\xFE"
                      "A\0B\0C",
                      "odd.key"),
         "",
         "в кодировке UTF-16 обрывается на половине символа (в нём нечётное число байтов). Сохраните файл ключа в "
         "кодировке UTF-8."},
        {writeKeyFile(folder, std::string(1024 * 1024 + 1, 'A'), "large.key"), "", "больше 1024 КБ"},
        {"-", "", "Ключа нет: на стандартном вводе"},
        {"-", std::string(1024 * 1024 + 1, 'A'), "на стандартном вводе больше 1024 КБ"},
        {folder.path().string(), "", "это папка"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"protect", "unprotect"}) {
            expectRefused({command, "--key-file", c.keyFile, "--yes", database}, kFailure, c.says, c.input);
        }
    }
}

TEST_F(CliHeadCommandsTest, TheSafetyChecksRefuseAndChangeNothing) {
    const std::string database = folder.copyOf("nwind.mdb").string();

    writeBytes(folder / "nwind.ldb", {});
    expectRefused({"protect", "--key-file", key, "--yes", database}, kRefused, "файл блокировки Access");
    std::filesystem::remove(folder / "nwind.ldb");

    {
        File holder = File::open(database, File::Access::ReadWrite);
        ASSERT_TRUE(holder.tryLockExclusive());
        expectRefused({"unprotect", "--key-file", key, "--yes", database}, kRefused, "файл заблокирован");
    }

    const Bytes damagedJournal = patternBytes(200);
    writeBytes(journalPathFor(database), damagedJournal);
    const ProcessResult damaged = runCli({"protect", "--key-file", key, "--yes", database});
    EXPECT_EQ(damaged.exitCode, kRefused) << printed(damaged);
    EXPECT_TRUE(contains(damaged.errors, "повреждён")) << damaged.errors;
    EXPECT_EQ(readBytes(database), readBytes(testDataPath("nwind.mdb")));
    EXPECT_EQ(readBytes(journalPathFor(database)), damagedJournal);
    std::filesystem::remove(journalPathFor(database));

    // Read-only to everybody, the superuser included, as on Windows.
    std::filesystem::permissions(database, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const ProcessResult readOnly =
        expectRefused({"protect", "--key-file", key, "--yes", database}, kFailure, "доступен только для чтения");
    EXPECT_TRUE(contains(readOnly.errors, "права доступа никому не разрешают запись")) << printed(readOnly);
    EXPECT_TRUE(contains(readOnly.errors, "chmod u+w")) << printed(readOnly);
    std::filesystem::permissions(database, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

    const std::string missing = (folder / "missing.mdb").string();
    const ProcessResult notFound = runCli({"protect", "--key-file", key, missing});
    EXPECT_EQ(notFound.exitCode, kFailure) << printed(notFound);
    EXPECT_TRUE(contains(notFound.errors, "«" + missing + "» не найден")) << notFound.errors;
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(CliHeadCommandsTest, WithoutATerminalAQuestionIsRefusedUnlessYesIsGiven) {
    const std::string plain = folder.copyOf("nwind.mdb").string();
    const std::string weakKey = writeKeyFile(folder, weakKeyText(), "weak.key");
    const std::string wrongKey = writeKeyFile(folder, otherKeyText(), "other.key");
    const std::string protectedCopy = folder.copyOf("ASampleDatabase.accdb").string();
    // Part of the setup: two of the cases below need a copy that is already protected, and a
    // failure here would make their questions differ.
    ASSERT_EQ(runCli({"protect", "--key-file", key, protectedCopy}).exitCode, kSuccess);
    const std::string shortCopy = (folder / "short.mdb").string();
    const Bytes plainBytes = readBytes(plain);
    // The first 4,096 bytes of a real database, so the start is Access content and the length is
    // what the tool has to ask about.
    const Bytes shortBytes(plainBytes.begin(), plainBytes.begin() + 4096);
    writeBytes(shortCopy, shortBytes);

    // The weak key appears twice because each case looks for one text only: first the question
    // itself, then the advice to make a key with genkey. The wrong key is tried on the protected
    // copy, where the result would not look like a database.
    const struct {
        std::vector<std::string> arguments;
        std::string asks;
    } cases[] = {
        {{"protect", "--key-file", key, protectedCopy}, "не похож на незашифрованную базу данных Access"},
        {{"protect", "--key-file", weakKey, plain}, "Ключ слабый"},
        {{"protect", "--key-file", weakKey, plain}, "kestravon-cli genkey"},
        {{"unprotect", "--key-file", key, plain}, "уже выглядит как незашифрованная база данных Access"},
        {{"unprotect", "--key-file", wrongKey, protectedCopy}, "скорее всего, ключ не тот"},
        {{"protect", "--key-file", key, shortCopy}, "короче 65 536 байт: в нём 4 096 байт"},
    };
    for (const auto& c : cases) {
        expectRefused(c.arguments, kRefused, c.asks);
        // A second run can look for two more texts because the first refusal left the file as it
        // was, so the same question comes up again.
        const ProcessResult result = runCli(c.arguments);
        EXPECT_TRUE(contains(result.errors, "--yes")) << result.errors;
        EXPECT_TRUE(contains(result.errors, "Файл не изменён.")) << result.errors;
    }

    // --yes answers each of them; so protecting the protected file again unprotects it.
    const ProcessResult again = runCli({"protect", "--yes", "--key-file", key, protectedCopy});
    EXPECT_EQ(again.exitCode, kSuccess) << printed(again);
    // Answering with --yes does not silence the question: its text still goes to the error output,
    // though the command succeeds.
    EXPECT_TRUE(contains(again.errors, "не похож на незашифрованную базу данных Access")) << again.errors;
    EXPECT_TRUE(contains(again.errors, "--yes")) << again.errors;
    EXPECT_EQ(readBytes(protectedCopy), readBytes(testDataPath("ASampleDatabase.accdb")));

    // The short file grows to the head's size for good; unprotecting gives back its bytes and zeros after them.
    const ProcessResult grown = runCli({"protect", "--yes", "--key-file", key, shortCopy});
    EXPECT_EQ(grown.exitCode, kSuccess) << printed(grown);
    EXPECT_TRUE(contains(grown.errors, "вырастет до 65 536 байт")) << grown.errors;
    EXPECT_EQ(readBytes(shortCopy).size(), kProtectedHeadSize);
    ASSERT_EQ(runCli({"unprotect", "--yes", "--key-file", key, shortCopy}).exitCode, kSuccess);
    Bytes padded = shortBytes;
    // Adds 65,536 - 4,096 = 61,440 zero bytes after the original ones.
    padded.resize(kProtectedHeadSize, 0);
    EXPECT_EQ(readBytes(shortCopy), padded);
}

TEST_F(CliHeadCommandsTest, AnInterruptedCommandIsSettledFirstAndTheRequestedOneIsNotDone) {
    const Bytes original = readBytes(testDataPath("nwind.mdb"));
    // Leaves the file as a protect stopped after 1,024 bytes of the new head, with its journal
    // beside it.
    const std::string database = interruptedProtectOf(folder, "nwind.mdb", 1024);

    const ProcessResult result = runCli({"unprotect", "--key-file", key, "--yes", database});
    EXPECT_EQ(result.exitCode, kSettledInstead) << printed(result);
    EXPECT_TRUE(contains(result.errors, "Предыдущее шифрование файла")) << result.errors;
    EXPECT_TRUE(contains(result.errors, "Запрошенная команда не выполнялась")) << result.errors;
    EXPECT_TRUE(result.output.empty());
    // Proves two things at once: the partial head was rolled back, and the unprotect that was
    // asked for did not follow. With --yes it would have transformed the plain file, which would
    // then differ from the original.
    EXPECT_EQ(readBytes(database), original);
    EXPECT_FALSE(anyJournalBeside(database));
}

// Access names its lock file as it opened the database; a file server may keep records locks instead.
TEST_F(CliHeadCommandsTest, RefusesWhileAnyProgramHasTheDatabaseOpen) {
    const std::string database = folder.copyOf("nwind.mdb").string();
    const std::string mde = (folder / "Store.MDE").string();
    std::filesystem::copy_file(testDataPath("nwind.mdb"), mde);

    // The case differs from nwind.mdb in both the name and the extension, so the match must ignore
    // case even on a file system that tells cases apart. The message has to show the name as it
    // stands in the folder.
    writeBytes(folder / "NWIND.Ldb", {});
    expectRefused({"protect", "--key-file", key, "--yes", database}, kRefused, "NWIND.Ldb");
    std::filesystem::remove(folder / "NWIND.Ldb");
    // A database with the extension .MDE has a lock file ending in .ldb as well, here again in
    // another case.
    writeBytes(folder / "store.ldb", {});
    expectRefused({"protect", "--key-file", key, "--yes", mde}, kRefused, "файл блокировки Access");
    std::filesystem::remove(folder / "store.ldb");
#ifndef _WIN32
    for (const auto kind : {RecordLockKind::Process, RecordLockKind::OpenFile}) {
        // Built anew in each pass and gone at its end, so the two kinds of lock are never held
        // together.
        const RecordLockHolder holder(database, {kind, RecordLockType::Write, 0, 0});
        expectRefused({"protect", "--key-file", key, "--yes", database}, kRefused, "файл заблокирован");
        // There is no journal here, yet recover has to report the lock: being in use comes before
        // the question whether there is anything to recover.
        expectRefused({"recover", database}, kRefused, "файл заблокирован");
    }
#endif
    // The same file and arguments succeed once the lock file and the locks are gone, which shows
    // that the refusals above came from them.
    const ProcessResult done = runCli({"protect", "--key-file", key, "--yes", database});
    EXPECT_EQ(done.exitCode, kSuccess) << printed(done);
}

// A name of 227 bytes and more once could not take the journal's name beside it.
TEST_F(CliHeadCommandsTest, ProtectsAndUnprotectsADatabaseWithALongName) {
    // 255 is the longest single name that common file systems take, so nothing can be appended to
    // it. The four characters of ".mdb" are part of the length: 223 letters make 227, and 251 make
    // 255.
    for (const std::size_t length : {227u, 255u}) {
        const std::string database = (folder / (std::string(length - 4, 'd') + ".mdb")).string();
        std::filesystem::copy_file(testDataPath("nwind.mdb"), database);
        const ProcessResult protectedRun = runCli({"protect", "--key-file", key, database});
        EXPECT_EQ(protectedRun.exitCode, kSuccess) << printed(protectedRun);
        EXPECT_EQ(readBytes(database), completedResult(readBytes(testDataPath("nwind.mdb")), HeadDirection::Protect));
        const ProcessResult unprotectedRun = runCli({"unprotect", "--key-file", key, database});
        EXPECT_EQ(unprotectedRun.exitCode, kSuccess) << printed(unprotectedRun);
        EXPECT_EQ(readBytes(database), readBytes(testDataPath("nwind.mdb")));
        EXPECT_FALSE(anyJournalBeside(database));
        // Counts every entry in the folder, so a file left behind under a shortened or otherwise
        // unexpected name is caught too.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2)
            << "only the key and the database";
        // Needed for the count of two in the next pass, which uses another name.
        std::filesystem::remove(database);
    }
}

// Status 4 tells a script that the file is whole again and the command did not run: running it again does it.
TEST_F(CliHeadCommandsTest, ACommandThatSettledAnInterruptedOneIsDoneWhenRunAgain) {
    const Bytes original = readBytes(testDataPath("nwind.mdb"));
    const Bytes protectedForm = completedResult(original, HeadDirection::Protect);
    const struct {
        std::size_t writtenBytes;  // of the interrupted protect's new head
        const char* command;
        const Bytes& settled;  // the file once the interrupted command is rolled back or finished
        const Bytes& done;     // and once the asked command ran
    } cases[] = {{1024, "protect", original, protectedForm},
                 {kProtectedHeadSize, "unprotect", protectedForm, original}};
    for (const auto& c : cases) {
        const std::string database = interruptedProtectOf(folder, "nwind.mdb", c.writtenBytes);
        const ProcessResult settling = runCli({c.command, "--key-file", key, database});
        EXPECT_EQ(settling.exitCode, kSettledInstead) << printed(settling);
        EXPECT_EQ(readBytes(database), c.settled) << c.command;
        const ProcessResult again = runCli({c.command, "--key-file", key, database});
        EXPECT_EQ(again.exitCode, kSuccess) << printed(again);
        EXPECT_EQ(readBytes(database), c.done) << c.command;
        EXPECT_FALSE(anyJournalBeside(database));
        std::filesystem::remove(database);
    }
}

#ifndef _WIN32
// Root's database in a folder where anyone may add files: another user puts a journal beside it.
TEST_F(CliHeadCommandsTest, AJournalThatAnotherUserPutBesideTheDatabaseIsRefused) {
    std::string whyNot;
    const auto user = secondUser(whyNot);
    if (!user) GTEST_SKIP() << whyNot;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0711), 0);
    const std::string shared = (folder / "shared").string();
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string database = shared + "/db.mdb";
    // The journal of a real interrupted command on this very file, which the other user copies.
    interruptProtectOf(database, readBytes(testDataPath("nwind.mdb")), 4096);
    const Bytes journal = readBytes(journalPathFor(database));
    std::filesystem::remove(journalPathFor(database));
    ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
    ASSERT_EQ(runAsSecondUser(*user,
                              [&] {
                                  const int descriptor =
                                      ::open(journalPathFor(database).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                                  const bool written =
                                      descriptor >= 0 && ::write(descriptor, journal.data(), journal.size()) ==
                                                             static_cast<ssize_t>(journal.size());
                                  return written && ::close(descriptor) == 0 ? 0 : 1;
                              }),
              0);
    const Bytes before = readBytes(database);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"protect", "--key-file", key, "--yes", database},
          std::vector<std::string>{"recover", database}}) {
        const ProcessResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, kRefused) << printed(result);
        EXPECT_TRUE(contains(result.errors, "файл другого пользователя")) << result.errors;
        EXPECT_TRUE(contains(result.errors, "Файл не изменён.")) << result.errors;
        EXPECT_EQ(readBytes(database), before);
        EXPECT_EQ(readBytes(journalPathFor(database)), journal);
    }
}
#endif

}  // namespace
}  // namespace kestravon::test
