#include "protect/HeadRecovery.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>

#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "TestFiles.h"
#include "platform/FileCallHook.h"
#include "protect/HeadCommand.h"
#include "protect/JournalFile.h"

namespace kestravon {
namespace {

using test::Bytes;

const std::u16string& keyText() { return test::keyVector("cyrillic-exact").keyText; }

// What protecting a file of these bytes leaves in it.
Bytes protectedForm(const Bytes& original) {
    ProtectedHead head{};
    std::copy_n(original.begin(), std::min(original.size(), kProtectedHeadSize), head.begin());
    cipherHead(head, keyText(), HeadDirection::Protect);
    Bytes result = original;
    result.resize(std::max(original.size(), kProtectedHeadSize));
    std::copy(head.begin(), head.end(), result.begin());
    return result;
}

HeadJournal protectJournalFor(const Bytes& original) {
    const Bytes completed = protectedForm(original);
    const auto head = std::span(completed).first(kProtectedHeadSize);
    return {.direction = HeadDirection::Protect,
            .originalLength = original.size(),
            .originalHead = Bytes(original.begin(), original.begin() + static_cast<long>(std::min(original.size(), kProtectedHeadSize))),
            .newHeadDigest = sha256(head)};
}

class HeadRecoveryTest : public ::testing::Test {
protected:
    void TearDown() override { setFileCallHook({}); }

    // A database interrupted while protecting: its journal in place and the first written bytes of the new head.
    std::string interruptedAfter(const Bytes& original, std::size_t writtenBytes) {
        test::writeBytes(path, original);
        writeJournal(path, protectJournalFor(original));
        const Bytes completed = protectedForm(original);
        Bytes now = original;
        if (now.size() < writtenBytes) now.resize(writtenBytes);
        std::copy_n(completed.begin(), writtenBytes, now.begin());
        test::writeBytes(path, now);
        return path;
    }

    test::TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
};

TEST_F(HeadRecoveryTest, AnInterruptedCommandEndsAsBeforeItOrCompleted) {
    const struct {
        std::size_t length;
        std::size_t written;
        RecoveryOutcome outcome;
    } cases[] = {
        {70000, 0, RecoveryOutcome::RolledBack},
        {70000, 1, RecoveryOutcome::RolledBack},
        {70000, 4096, RecoveryOutcome::RolledBack},
        {70000, 65535, RecoveryOutcome::RolledBack},
        {70000, 65536, RecoveryOutcome::Finished},
        {1000, 0, RecoveryOutcome::RolledBack},
        {1000, 1000, RecoveryOutcome::RolledBack},
        {1000, 30000, RecoveryOutcome::RolledBack},  // the file had begun to grow
        {1000, 65536, RecoveryOutcome::Finished},
        {0, 0, RecoveryOutcome::RolledBack},
        {0, 65536, RecoveryOutcome::Finished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, " << c.written << " written");
        const Bytes original = test::patternBytes(c.length, 4);
        interruptedAfter(original, c.written);

        const auto report = recoverDatabase(path);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->outcome, c.outcome);
        EXPECT_EQ(report->interrupted, HeadDirection::Protect);
        EXPECT_EQ(test::readBytes(path), c.outcome == RecoveryOutcome::Finished ? protectedForm(original) : original);
        EXPECT_FALSE(std::filesystem::exists(journalPathFor(path)));
        EXPECT_EQ(recoverDatabase(path), std::nullopt);  // settled once and for all
    }
}

TEST_F(HeadRecoveryTest, AJournalThatCannotBeTrustedIsNeverApplied) {
    const Bytes original = test::patternBytes(70000, 4);
    const auto damage = [&](auto change) {
        interruptedAfter(original, 100);
        Bytes journal = test::readBytes(journalPathFor(path));
        change(journal);
        test::writeBytes(journalPathFor(path), journal);
        return journal;
    };
    const struct {
        const char* what;
        std::function<void(Bytes&)> change;
    } cases[] = {
        {"a changed byte", [](Bytes& journal) { journal[5000] ^= 1; }},
        {"cut short", [](Bytes& journal) { journal.resize(journal.size() / 2); }},
        {"empty", [](Bytes& journal) { journal.clear(); }},
        {"longer than any journal", [](Bytes& journal) { journal.resize(200000, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes journal = damage(c.change);
        const Bytes before = test::readBytes(path);
        try {
            recoverDatabase(path);
            ADD_FAILURE() << "the journal was used";
        } catch (const UnusableJournalError& failure) {
            EXPECT_EQ(failure.reason(), UnusableJournalError::Reason::Damaged);
            EXPECT_EQ(failure.path(), journalPathFor(path));
        }
        EXPECT_EQ(test::readBytes(path), before);
        EXPECT_EQ(test::readBytes(journalPathFor(path)), journal);
    }
}

TEST_F(HeadRecoveryTest, AJournalOfAnotherLengthDoesNotFitTheDatabase) {
    for (const std::size_t length : {69999u, 70001u}) {
        interruptedAfter(test::patternBytes(70000, 4), 100);
        test::writeBytes(path, test::patternBytes(length, 6));  // replaced since, by the look of it
        try {
            recoverDatabase(path);
            ADD_FAILURE() << "the journal was used";
        } catch (const UnusableJournalError& failure) {
            EXPECT_EQ(failure.reason(), UnusableJournalError::Reason::DoesNotFit);
        }
        EXPECT_EQ(test::readBytes(path), test::patternBytes(length, 6));
    }
}

TEST_F(HeadRecoveryTest, AJournalNeverRenamedIntoPlaceOnlyGoes) {
    const Bytes original = test::patternBytes(70000, 4);
    test::writeBytes(path, original);
    test::writeBytes(unfinishedJournalPathFor(path), Bytes(500, 1));
    EXPECT_EQ(recoverDatabase(path), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(unfinishedJournalPathFor(path)));
    EXPECT_EQ(test::readBytes(path), original);
}

TEST_F(HeadRecoveryTest, AFailedRollBackKeepsTheJournalForTheNextAttempt) {
    const Bytes original = test::patternBytes(70000, 4);
    interruptedAfter(original, 100);
    setFileCallHook([&](FileOperation operation, const std::string& called) {
        return operation == FileOperation::Write && called == path ? EIO : 0;
    });
    EXPECT_THROW(recoverDatabase(path), RecoveryError);
    EXPECT_TRUE(std::filesystem::exists(journalPathFor(path)));

    setFileCallHook([&](FileOperation operation, const std::string&) { return operation == FileOperation::Remove ? EIO : 0; });
    try {
        recoverDatabase(path);
        ADD_FAILURE() << "the journal could be removed";
    } catch (const JournalRemoveError& failure) {
        EXPECT_EQ(failure.settled(), JournalRemoveError::Settled::Original);
    }
    EXPECT_EQ(test::readBytes(path), original);

    setFileCallHook({});
    EXPECT_EQ(recoverDatabase(path)->outcome, RecoveryOutcome::RolledBack);
    EXPECT_FALSE(std::filesystem::exists(journalPathFor(path)));
}

TEST_F(HeadRecoveryTest, TheJournalIsDurableAndPrivateBeforeTheHeadIsTouched) {
    const Bytes original = test::patternBytes(70000, 4);
    test::writeBytes(path, original);
    const std::string journal = journalPathFor(path);
    std::vector<std::pair<FileOperation, std::string>> calls;
    bool checkedAtHeadWrite = false;
    setFileCallHook([&](FileOperation operation, const std::string& called) {
        calls.emplace_back(operation, called);
        if (operation == FileOperation::Write && called == path && !checkedAtHeadWrite) {
            checkedAtHeadWrite = true;
            EXPECT_EQ(pathKind(journal), PathKind::OrdinaryFile);
#ifndef _WIN32
            // On Windows the journal takes the access rules of its folder.
            struct stat status {};
            EXPECT_EQ(::stat(journal.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0600u);
#endif
            EXPECT_EQ(decodeJournal(test::readBytes(journal)), protectJournalFor(original));
        }
        return 0;
    });
    test::ScriptedQuestions yes;
    ASSERT_EQ(runHeadCommand(path, keyText(), HeadDirection::Protect, yes).outcome,
              HeadCommandResult::Outcome::Completed);
    ASSERT_TRUE(checkedAtHeadWrite);

    const auto position = [&](FileOperation operation, const std::string& called) {
        const auto found = std::find(calls.begin(), calls.end(), std::pair(operation, called));
        EXPECT_NE(found, calls.end()) << called;
        return found - calls.begin();
    };
    const std::string folderPath = folder.path().string();
    const auto unfinished = unfinishedJournalPathFor(path);
    EXPECT_LT(position(FileOperation::Flush, unfinished), position(FileOperation::Rename, journal));
    EXPECT_LT(position(FileOperation::Rename, journal), position(FileOperation::Flush, folderPath));
    EXPECT_LT(position(FileOperation::Flush, folderPath), position(FileOperation::Write, path));
    EXPECT_LT(position(FileOperation::Flush, path), position(FileOperation::Remove, journal));
    EXPECT_EQ(calls.back(), std::pair(FileOperation::Flush, folderPath));  // the removal is made durable too
}

}  // namespace
}  // namespace kestravon
