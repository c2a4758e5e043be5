#include "protect/RekeyCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "TestFiles.h"
#include "platform/FileCallHook.h"
#include "protect/CompanionFiles.h"
#include "protect/HeadRecovery.h"
#include "protect/RekeyError.h"

namespace kestravon {
namespace {

using test::Bytes;
using Kind = HeadQuestion::Kind;

const std::u16string& oldKey() { return test::faultTestKey(); }
const std::u16string& newKey() { return test::faultTestNewKey(); }
const std::u16string& weakKey() { return test::keyVector("old-generator-style").keyText; }

// The file protected with the key: its head combined with the key's keystream.
Bytes protectedWith(std::u16string_view keyText, Bytes bytes) {
    ProtectedHead head{};
    std::copy_n(bytes.begin(), kProtectedHeadSize, head.begin());
    cipherHead(head, DerivedKey(keyText));
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

class RekeyCommandTest : public ::testing::Test {
protected:
    HeadCommandResult rekey(std::u16string_view from = oldKey(), std::u16string_view to = newKey()) {
        return runRekeyCommand(path, from, to, questions);
    }

    // The command throws the failure, asks nothing and leaves the file as it was with no journal.
    template <class Failure>
    Failure expectRefused(const std::function<HeadCommandResult()>& command) {
        // Taken before the command runs, so that even a write followed by a refusal shows up as a
        // difference.
        const Bytes before = test::readBytes(path);
        try {
            command();
        } catch (const Failure& failure) {
            // The list spans the whole test, so this also fails if an earlier command in the same
            // test had asked something.
            EXPECT_TRUE(questions.asked().empty());
            EXPECT_EQ(test::readBytes(path), before);
            EXPECT_FALSE(test::anyJournalBeside(path));
            return failure;
        }
        ADD_FAILURE() << "not refused";
        // There is no Failure to return here, so the throw ends the test. An exception of another
        // type passes through the handler above and fails the test as well.
        throw std::logic_error("not refused");
    }

    // Must stay ahead of path, which is built from it: members are initialised in the order of
    // their declaration.
    test::TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
    const Bytes plain = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
    // Answers yes, so a needless question would not stop a command. That is why the tests also
    // check that nothing was asked.
    test::ScriptedQuestions questions{true};
};

TEST_F(RekeyCommandTest, TheHeadProtectedWithTheOldKeyBecomesTheHeadProtectedWithTheNewKey) {
    for (const char* fixture : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        SCOPED_TRACE(fixture);
        const Bytes original = test::readBytes(test::testDataPath(fixture));
        test::writeBytes(path, protectedWith(oldKey(), original));
        const test::FileIdentity identity = test::identityOf(path);

        EXPECT_EQ(rekey().outcome, HeadCommandResult::Outcome::Completed);
        EXPECT_EQ(test::readBytes(path), protectedWith(newKey(), original));
        EXPECT_TRUE(questions.asked().empty());
        EXPECT_FALSE(test::anyJournalBeside(path));
        EXPECT_EQ(test::identityOf(path), identity);

        ASSERT_EQ(runHeadCommand(path, DerivedKey(newKey()), HeadDirection::Unprotect, questions).outcome,
                  HeadCommandResult::Outcome::Completed);
        EXPECT_EQ(test::readBytes(path), original);
        EXPECT_TRUE(questions.asked().empty());
    }
}

// A file protected long ago with a weak key can get a strong one.
TEST_F(RekeyCommandTest, AWeakOldKeyIsChangedForAStrongOne) {
    test::writeBytes(path, protectedWith(weakKey(), plain));
    EXPECT_EQ(rekey(weakKey(), newKey()).outcome, HeadCommandResult::Outcome::Completed);
    EXPECT_EQ(test::readBytes(path), protectedWith(newKey(), plain));
    EXPECT_TRUE(questions.asked().empty());
}

TEST_F(RekeyCommandTest, KeysThatGiveNoKeyOrDoNotConvertAreRefusedNamingTheKey) {
    test::writeBytes(path, protectedWith(oldKey(), plain));
    std::u16string notHex = newKey();
    notHex[40] = u'G';
    const struct {
        std::u16string from;
        std::u16string to;
        RekeyKey key;
        bool missing;
    } cases[] = {
        {u"", newKey(), RekeyKey::Old, true},        {oldKey(), u"AB", RekeyKey::New, true},
        {u"12 4", newKey(), RekeyKey::Old, false},   {oldKey(), notHex, RekeyKey::New, false},
        {oldKey(), u"123456", RekeyKey::New, false}, {u"", u"", RekeyKey::Old, true},
    };
    for (const auto& c : cases) {
        const auto failure = expectRefused<RekeyKeyError>([&] { return rekey(c.from, c.to); });
        EXPECT_EQ(failure.key(), c.key);
        EXPECT_EQ(std::holds_alternative<MissingKeyError>(failure.cause()), c.missing);
    }
}

// A re-key is a deliberate choice of a new key: a weak one is not asked about but refused.
TEST_F(RekeyCommandTest, AWeakNewKeyIsRefusedWithoutAQuestion) {
    test::writeBytes(path, protectedWith(oldKey(), plain));
    const auto failure = expectRefused<WeakNewKeyError>([&] { return rekey(oldKey(), weakKey()); });
    // The error carries the count of units with a byte of their own, which for this key is below
    // 20.
    EXPECT_LT(failure.ownByteUnits(), 20u);
}

// What counts is the keystream that the texts derive, not the texts.
TEST_F(RekeyCommandTest, ANewKeyThatDerivesTheOldKeyIsRefused) {
    test::writeBytes(path, protectedWith(oldKey(), plain));
    std::u16string lowerCase = oldKey();
    std::transform(lowerCase.begin(), lowerCase.end(), lowerCase.begin(), [](char16_t unit) {
        return unit >= u'A' && unit <= u'F' ? static_cast<char16_t>(unit + 32) : unit;
    });
    ASSERT_NE(lowerCase, oldKey());
    const std::u16string sameKeys[] = {
        oldKey(), lowerCase,
        oldKey() + u"7",      // 1,025 units: the last one is not read
        oldKey() + oldKey(),  // the key schedule reads only the first 256 key bytes
    };
    for (const std::u16string& same : sameKeys) {
        expectRefused<SameKeyError>([&] { return rekey(oldKey(), same); });
        expectRefused<SameKeyError>([&] { return rekey(same, oldKey()); });
    }
}

// Protecting grows every file to the head's size, so a shorter one was never protected.
TEST_F(RekeyCommandTest, AFileShorterThanTheHeadIsRefused) {
    for (const std::size_t length : {0u, 1000u, 65535u}) {
        // The test database must itself hold at least 65,535 bytes, or the end iterator would run
        // past it.
        test::writeBytes(path, Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length)));
        const auto failure = expectRefused<TooShortToRekeyError>([&] { return rekey(); });
        EXPECT_EQ(failure.fileLength(), length);
        EXPECT_EQ(failure.path(), path);
    }
}

// The old key is tried on the head to see whether an Access file appears. A file that is already
// plain gets a question of its own, since re-keying it would leave it ciphered with both
// keystreams.
TEST_F(RekeyCommandTest, AnOldKeyThatDoesNotGiveAnAccessFileIsAskedAbout) {
    const std::u16string otherKey = test::keyVector("best-fit").keyText;
    const struct {
        const char* what;
        Bytes file;
        Kind asked;
    } cases[] = {
        {"protected with another key", protectedWith(otherKey, plain), Kind::RekeyGivesUnusualFile},
        {"not protected at all", plain, Kind::RekeyPlainFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeBytes(path, c.file);
        test::ScriptedQuestions no(false);
        EXPECT_EQ(runRekeyCommand(path, oldKey(), newKey(), no).outcome, HeadCommandResult::Outcome::Declined);
        // Stops the test when nothing was asked, because front() on an empty list is undefined.
        ASSERT_EQ(no.askedKinds(), std::vector<Kind>{c.asked});
        EXPECT_EQ(no.asked().front().databasePath, path);
        EXPECT_EQ(test::readBytes(path), c.file);
        EXPECT_FALSE(test::anyJournalBeside(path));

        // Answered yes, the change goes through, and changing back undoes it.
        EXPECT_EQ(rekey().outcome, HeadCommandResult::Outcome::Completed);
        EXPECT_NE(test::readBytes(path), c.file);
        // Re-keying combines the head with both keystreams, and doing so twice cancels them out
        // whatever the head contained. That is why a wrong yes can still be undone with the keys
        // swapped.
        EXPECT_EQ(rekey(newKey(), oldKey()).outcome, HeadCommandResult::Outcome::Completed);
        EXPECT_EQ(test::readBytes(path), c.file);
    }
}

// The journal holds the head as it was, protected with the old key, and the digests of the new head:
// never the plain head.
TEST_F(RekeyCommandTest, TheJournalHoldsTheOldHeadAndTheNewHeadsDigestsBeforeTheHeadIsTouched) {
    const Bytes original = protectedWith(oldKey(), plain);
    test::writeBytes(path, original);
    ProtectedHead newHead{};
    const Bytes rekeyed = protectedWith(newKey(), plain);
    std::copy_n(rekeyed.begin(), kProtectedHeadSize, newHead.begin());
    bool checkedAtHeadWrite = false;
    std::optional<FileCallHookScope> checking(std::in_place, [&](FileOperation operation, const std::string& called) {
        if (operation == FileOperation::Write && called == path && !checkedAtHeadWrite) {
            checkedAtHeadWrite = true;
            const auto journal = decodeJournal(test::readBytes(journalPathFor(path)));
            EXPECT_TRUE(journal);
            if (!journal) return 0;
            EXPECT_EQ(journal->direction, HeadDirection::Rekey);
            EXPECT_EQ(journal->originalLength, original.size());
            EXPECT_EQ(journal->originalHead, Bytes(original.begin(), original.begin() + kProtectedHeadSize));
            EXPECT_EQ(journal->newHeadPieces, pieceDigestsOf(newHead, original.size()));
        }
        return 0;
    });
    EXPECT_EQ(rekey().outcome, HeadCommandResult::Outcome::Completed);
    checking.reset();
    EXPECT_TRUE(checkedAtHeadWrite);
}

TEST_F(RekeyCommandTest, AnInterruptedRekeyIsSettledByTheNextCommandToTheOldOrTheNewKey) {
    const Bytes original = protectedWith(oldKey(), plain);
    const Bytes rekeyed = protectedWith(newKey(), plain);
    const struct {
        std::size_t writtenBytes;
        const Bytes& settled;
        RecoveryOutcome outcome;
    } cases[] = {
        {0, original, RecoveryOutcome::RolledBack},
        {4096, original, RecoveryOutcome::RolledBack},
        {kProtectedHeadSize, rekeyed, RecoveryOutcome::Finished},
    };
    for (const auto& c : cases) {
        for (const HeadDirection next : {HeadDirection::Rekey, HeadDirection::Unprotect}) {
            SCOPED_TRACE(testing::Message() << c.writtenBytes << " bytes written");
            test::interruptCommandOf(path, original, HeadDirection::Rekey, c.writtenBytes);
            const HeadCommandResult result =
                next == HeadDirection::Rekey
                    ? rekey()
                    : runHeadCommand(path, DerivedKey(newKey()), HeadDirection::Unprotect, questions);
            EXPECT_EQ(result.outcome, HeadCommandResult::Outcome::Recovered);
            ASSERT_TRUE(result.recovery);
            EXPECT_EQ(result.recovery->interrupted, HeadDirection::Rekey);
            EXPECT_EQ(result.recovery->outcome, c.outcome);
            EXPECT_EQ(test::readBytes(path), c.settled);
            EXPECT_FALSE(test::anyJournalBeside(path));
        }
    }
}

}  // namespace
}  // namespace kestravon
