// recover: settling an interrupted command from its journal, on its own.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "HeadCommandRun.h"
#include "protect/CompanionFiles.h"

namespace kestravon::test {
namespace {

// Each case stops a protect after a given number of written bytes and lets recover settle it from
// the journal, with no key on the command line. With 0 or 30208 bytes written the original comes
// back; with the whole head written, the enciphered result is kept, since nothing of it is
// lacking.
TEST(CliRecover, FinishesOrRollsBackAnInterruptedCommand) {
    TemporaryFolder folder;
    const Bytes original = readBytes(testDataPath("DateTestDatabase.mdb"));
    const Bytes completed = completedResult(original, HeadDirection::Protect);
    const struct {
        std::size_t writtenBytes;
        // A reference to one of the two buffers above, which must outlive the table.
        const Bytes& settled;
        std::string says;
    } cases[] = {
        {0, original, "Файл возвращён в точности в то состояние, в котором был до него."},
        {30208, original, "Файл возвращён"},
        {kProtectedHeadSize, completed, "файл зашифрован полностью"},
    };
    // The cases share one folder and one file name, so each pass ends by removing its database.
    for (const auto& c : cases) {
        const std::string database = interruptedProtectOf(folder, "DateTestDatabase.mdb", c.writtenBytes);
        const ProcessResult result = runCli({"recover", database});
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        EXPECT_TRUE(contains(result.output, "Предыдущее шифрование файла «" + database + "» было прервано"))
            << result.output;
        EXPECT_TRUE(contains(result.output, c.says)) << result.output;
        // That sentence belongs to commands that settled a journal instead of doing their own
        // work. Settling is recover's own work, so it reports plain success.
        EXPECT_FALSE(contains(result.output, "Запрошенная команда"));
        EXPECT_EQ(readBytes(database), c.settled);
        EXPECT_FALSE(anyJournalBeside(database));

        // With the journal gone, a second recover has nothing to do and still succeeds.
        const ProcessResult again = runCli({"recover", database});
        EXPECT_EQ(again.exitCode, kSuccess) << printed(again);
        EXPECT_TRUE(contains(again.output, "нет журнала прерванной команды: восстанавливать нечего")) << again.output;
        std::filesystem::remove(database);
    }
}

// The refusals follow one another on the same interrupted file, and each cause but the last is set
// up so that it alone can explain the result: the lock file is removed before the size changes.
TEST(CliRecover, RefusesWhatTheSafetyChecksRefuse) {
    TemporaryFolder folder;
    const std::string database = interruptedProtectOf(folder, "nwind.mdb", 512);
    const Bytes interrupted = readBytes(database);

    // An empty lock file that nobody holds is already enough to refuse here.
    writeBytes(folder / "nwind.ldb", {});
    const ProcessResult inUse = runCli({"recover", database});
    EXPECT_EQ(inUse.exitCode, kRefused) << printed(inUse);
    EXPECT_TRUE(contains(inUse.errors, "файл блокировки Access")) << inUse.errors;
    std::filesystem::remove(folder / "nwind.ldb");

    // Cutting the last byte leaves the head as the interruption left it, yet the journal no longer
    // fits. The refusal must keep the journal, which still holds what the file needs.
    std::filesystem::resize_file(database, interrupted.size() - 1);  // no longer the file the journal belongs to
    const ProcessResult unfit = runCli({"recover", database});
    EXPECT_EQ(unfit.exitCode, kRefused) << printed(unfit);
    EXPECT_TRUE(contains(unfit.errors, "не подходит к файлу БД")) << unfit.errors;
    EXPECT_TRUE(std::filesystem::exists(journalPathFor(database)));

    // A file that does not exist is a failure, with another exit code than a refusal.
    const ProcessResult missing = runCli({"recover", (folder / "missing.mdb").string()});
    EXPECT_EQ(missing.exitCode, kFailure) << printed(missing);
    EXPECT_TRUE(contains(missing.errors, "не найден")) << missing.errors;
}

// Without the database there is nothing to settle, but the journal may be the last copy of the
// head. The message has to name both paths, and recover must not delete the journal.
TEST(CliRecover, OnADeletedDatabaseSaysThatTheJournalHoldsItsOriginalHead) {
    TemporaryFolder folder;
    const std::string database = interruptedProtectOf(folder, "nwind.mdb", 4096);
    std::filesystem::remove(database);
    const ProcessResult result = runCli({"recover", database});
    EXPECT_EQ(result.exitCode, kFailure) << printed(result);
    EXPECT_TRUE(contains(result.errors, "«" + database + "» не найден")) << result.errors;
    EXPECT_TRUE(contains(result.errors, "«" + journalPathFor(database) + "»")) << result.errors;
    EXPECT_TRUE(contains(result.errors, "в нём сохранено исходное начало файла БД")) << result.errors;
    EXPECT_TRUE(std::filesystem::exists(journalPathFor(database)));
}

// Interrupted through a symbolic link, the command left its journal beside the file itself.
TEST(CliRecover, CheckAndRecoverSeeAnInterruptedCommandThroughEitherName) {
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "links");
    const std::string link = (folder / "links" / "db.mdb").string();
    const Bytes original = readBytes(testDataPath("DateTestDatabase.mdb"));
    // A recover uses up the journal, so each name gets an interruption of its own.
    for (const std::string& recoveredThrough : {std::string("link"), std::string("real")}) {
        const std::string real = interruptedProtectOf(folder, "DateTestDatabase.mdb", 4096);
        // Clears the link of the previous pass, on which create_symlink would fail. On the first
        // pass there is none, and remove just returns false.
        std::filesystem::remove(link);
        std::error_code noSymbolicLinks;
        std::filesystem::create_symlink(real, link, noSymbolicLinks);
        if (noSymbolicLinks) GTEST_SKIP() << "symbolic links cannot be made here: " << noSymbolicLinks.message();

        // Under both names the warning must give the journal's path beside the real file, not one
        // in the links folder.
        for (const std::string& name : {link, real}) {
            const ProcessResult checked = runCli({"check", name});
            EXPECT_TRUE(contains(checked.errors, "журнал прерванной команды «" + journalPathFor(real) + "»"))
                << printed(checked);
        }
        const ProcessResult result = runCli({"recover", recoveredThrough == "link" ? link : real});
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        EXPECT_TRUE(contains(result.output, "было прервано")) << result.output;
        EXPECT_EQ(readBytes(real), original);
        EXPECT_FALSE(anyJournalBeside(real));
        // Recovering through the link has to write to its target and not put a regular file in the
        // link's place.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
}

}  // namespace
}  // namespace kestravon::test
