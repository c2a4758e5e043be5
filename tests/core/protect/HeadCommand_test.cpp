#include "protect/HeadCommand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "Sha256.h"
#include "TestFiles.h"
#include "platform/FileCallHook.h"
#include "platform/Utf8.h"
#include "protect/CompanionFiles.h"
#include "protect/HeadRecovery.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/MissingKey.h"

namespace kestravon {
namespace {

using test::Bytes;

// A key of 256 units that all have a byte of their own in code page 1251.
const test::KeyVector& vector() { return test::keyVector("cyrillic-exact"); }
// RefusalsLeaveEverythingAsItWas writes to index 500 of a copy of this text, so another vector
// chosen here must have more than 500 units.
const std::u16string kKeyText = vector().keyText;

Bytes fullKeystream(std::u16string_view keyText = kKeyText) {
    ProtectedHead head{};
    cipherHead(head, DerivedKey(keyText));
    return Bytes(head.begin(), head.end());
}

// The expected file after one command: the input is padded with zero bytes up to the head size,
// and the first 65,536 bytes are XORed. Padding turns into bare keystream, so 1,000 bytes of input
// give 65,536 bytes of which the last 64,536 are keystream. Bytes beyond the head are returned
// unchanged.
Bytes xorWithKeystreamOf(std::u16string_view keyText, const Bytes& plain) {
    const Bytes keystream = fullKeystream(keyText);
    Bytes result = plain;
    if (result.size() < kProtectedHeadSize) result.resize(kProtectedHeadSize, 0);
    for (std::size_t i = 0; i < kProtectedHeadSize; ++i) result[i] ^= keystream[i];
    return result;
}

Bytes xorWithKeystream(const Bytes& plain) { return xorWithKeystreamOf(kKeyText, plain); }

// Makes the calls of one kind on one path fail at the given occurrences (counted from 1) while the scope lives.
FileCallHookScope failCalls(FileOperation operation, const std::string& path, std::set<int> occurrences) {
    return FileCallHookScope([=, seen = 0](FileOperation called, const std::string& calledPath) mutable {
        if (called != operation || calledPath != path) return 0;
        return occurrences.count(++seen) ? EIO : 0;
    });
}

class HeadCommandTest : public ::testing::Test {
protected:
    // The name is the same at every call, so a test that calls this in a loop starts each round by
    // replacing the content left by the round before.
    std::string fileWith(const Bytes& bytes) {
        const auto path = folder / "db.mdb";
        test::writeBytes(path, bytes);
        return path.string();
    }

    test::TemporaryFolder folder;
    test::ScriptedQuestions yes{true};
};

// The other expectations take their keystream from cipherHead, the very code under test, and would
// agree with a wrong cipher. Comparing the keystream's digest with the one stored in the vector
// ties them to a value from outside.
TEST_F(HeadCommandTest, TheKeyOfTheTestsIsTheVectorsKey) {
    EXPECT_EQ(HexKeyToString(kKeyText).size(), 256u);
    EXPECT_EQ(test::sha256Hex(fullKeystream()), vector().headDigest);
}

TEST_F(HeadCommandTest, ProtectingRealAccessFilesCiphersOnlyTheHead) {
    for (const char* fixture : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        SCOPED_TRACE(fixture);
        const auto path = folder.copyOf(fixture);
        const Bytes original = test::readBytes(path);
        ASSERT_GT(original.size(), kProtectedHeadSize);

        runHeadCommand(path.string(), DerivedKey(kKeyText), HeadDirection::Protect, yes);
        const Bytes protectedBytes = test::readBytes(path);
        ASSERT_EQ(protectedBytes.size(), original.size());
        const Bytes expectedHead = xorWithKeystream(Bytes(original.begin(), original.begin() + kProtectedHeadSize));
        EXPECT_TRUE(std::equal(expectedHead.begin(), expectedHead.end(), protectedBytes.begin()));
        EXPECT_TRUE(std::equal(original.begin() + kProtectedHeadSize, original.end(),
                               protectedBytes.begin() + kProtectedHeadSize));

        runHeadCommand(path.string(), DerivedKey(kKeyText), HeadDirection::Unprotect, yes);
        EXPECT_EQ(test::readBytes(path), original);
    }
}

TEST_F(HeadCommandTest, FilesOfEveryLengthAroundTheHead) {
    for (const std::size_t length : {0u, 1u, 65535u, 65536u, 65537u, 200000u}) {
        SCOPED_TRACE(length);
        const Bytes original = test::patternBytes(length, 7);
        const std::string path = fileWith(original);

        runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes);
        const Bytes protectedBytes = test::readBytes(path);
        ASSERT_EQ(protectedBytes.size(), std::max(length, kProtectedHeadSize));
        const Bytes head(original.begin(), original.begin() + static_cast<long>(std::min(length, kProtectedHeadSize)));
        const Bytes expectedHead = xorWithKeystream(head);
        EXPECT_TRUE(std::equal(expectedHead.begin(), expectedHead.end(), protectedBytes.begin()));
        if (length > kProtectedHeadSize) {
            EXPECT_TRUE(std::equal(original.begin() + kProtectedHeadSize, original.end(),
                                   protectedBytes.begin() + kProtectedHeadSize));
        }

        runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Unprotect, yes);
        Bytes expected = original;
        if (expected.size() < kProtectedHeadSize) expected.resize(kProtectedHeadSize, 0);
        EXPECT_EQ(test::readBytes(path), expected);
    }
}

TEST_F(HeadCommandTest, ProtectingTwiceRestoresAndUnprotectingAPlainFileCiphersIt) {
    const Bytes original = test::patternBytes(100000);
    const std::string path = fileWith(original);
    runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes);
    runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes);
    EXPECT_EQ(test::readBytes(path), original);

    runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Unprotect, yes);
    EXPECT_NE(test::readBytes(path), original);
}

// Such a key would leave the head as it is (a short file only growing with zero bytes) and report success.
TEST_F(HeadCommandTest, AKeyTooShortForAKeyStringIsRefusedBeforeAnything) {
    const std::string path = fileWith(test::patternBytes(1000));
    const std::string missing = (folder / "missing.mdb").string();
    for (const std::u16string keyText : {u"", u"7", u"7F"}) {
        for (const HeadDirection direction : {HeadDirection::Protect, HeadDirection::Unprotect}) {
            for (const std::string& database : {path, missing, std::string()}) {
                try {
                    runHeadCommand(database, DerivedKey(keyText), direction, yes);
                    ADD_FAILURE() << "accepted a key text of " << keyText.size() << " units";
                } catch (const MissingKeyError& failure) {
                    EXPECT_EQ(failure.keyTextLength(), keyText.size());
                }
            }
        }
    }
    EXPECT_TRUE(yes.asked().empty());
    EXPECT_EQ(test::readBytes(path), test::patternBytes(1000));
    EXPECT_FALSE(std::filesystem::exists(journalPathFor(path)));
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Three units give a key string of one unit: a key, if a weak one.
    EXPECT_EQ(runHeadCommand(path, DerivedKey(u"7F1"), HeadDirection::Protect, yes).outcome,
              HeadCommandResult::Outcome::Completed);
    EXPECT_EQ(test::readBytes(path), xorWithKeystreamOf(u"7F1", test::patternBytes(1000)));
}

TEST_F(HeadCommandTest, TheFileKeepsItsIdentityAndPermissions) {
    const std::string path = fileWith(test::patternBytes(70000));
    using std::filesystem::perms;
    std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::group_read);
    const test::FileIdentity before = test::identityOf(path);
    runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes);
    EXPECT_EQ(test::identityOf(path), before);
}

TEST_F(HeadCommandTest, RefusalsLeaveEverythingAsItWas) {
    const std::string missing = (folder / "missing.mdb").string();
    EXPECT_THROW(runHeadCommand(missing, DerivedKey(kKeyText), HeadDirection::Protect, yes), MissingDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(missing));

    EXPECT_THROW(runHeadCommand("", DerivedKey(kKeyText), HeadDirection::Protect, yes), NoDatabasePathError);

    try {
        runHeadCommand(folder.path().string(), DerivedKey(kKeyText), HeadDirection::Protect, yes);
        FAIL() << "a folder was accepted";
    } catch (const DatabaseFileError& failure) {
        EXPECT_EQ(failure.cause().errorCode(), EISDIR);
    }

    const std::string path = fileWith(test::patternBytes(70000));
    std::u16string badKey = kKeyText;
    badKey[500] = u'Z';
    EXPECT_THROW(runHeadCommand(path, DerivedKey(badKey), HeadDirection::Protect, yes), KeyTextError);
    EXPECT_THROW(runHeadCommand(path, DerivedKey(u"00 11 22 33"), HeadDirection::Protect, yes), KeyTextError);
    EXPECT_EQ(test::readBytes(path), test::patternBytes(70000));
}

TEST_F(HeadCommandTest, AFileThatCannotBeOpenedOrReadIsLeftAlone) {
    const std::string path = fileWith(test::patternBytes(70000));
    for (const FileOperation operation : {FileOperation::Open, FileOperation::Read, FileOperation::Inspect}) {
        const FileCallHookScope failing = failCalls(operation, path, {1});
        try {
            runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes);
            ADD_FAILURE() << "the command went through";
        } catch (const DatabaseFileError& failure) {
            EXPECT_EQ(failure.cause().operation(), operation);
            EXPECT_EQ(failure.cause().errorCode(), EIO);
        }
        EXPECT_EQ(test::readBytes(path), test::patternBytes(70000));
    }
}

TEST_F(HeadCommandTest, AFailedWriteOrFlushPutsTheOriginalHeadBack) {
    const struct {
        FileOperation operation;
        std::size_t length;
    } cases[] = {
        {FileOperation::Write, 70000},
        {FileOperation::Flush, 70000},
        {FileOperation::Flush, 1000},  // the file had grown; it gets its old length back
        {FileOperation::Flush, 0},
    };
    for (const auto& c : cases) {
        const Bytes original = test::patternBytes(c.length, 3);
        const std::string path = fileWith(original);
        const FileCallHookScope failing = failCalls(c.operation, path, {1});
        try {
            runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes);
            ADD_FAILURE() << "reported success";
        } catch (const HeadWriteError& failure) {
            EXPECT_TRUE(failure.restored());
            EXPECT_EQ(failure.cause().operation(), c.operation);
        }
        EXPECT_EQ(test::readBytes(path), original) << "length " << c.length;
        EXPECT_FALSE(std::filesystem::exists(journalPathFor(path)));
    }
}

TEST_F(HeadCommandTest, AWriteThatCannotBeUndoneAtOnceIsUndoneByTheNextCommand) {
    const std::string path = fileWith(test::patternBytes(70000));
    {
        const FileCallHookScope failing = failCalls(FileOperation::Flush, path, {1, 2});
        try {
            runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes);
            FAIL() << "reported success";
        } catch (const HeadWriteError& failure) {
            EXPECT_FALSE(failure.restored());
            EXPECT_EQ(failure.cause().path(), path);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(journalPathFor(path)));

    const HeadCommandResult result = runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes);
    EXPECT_EQ(result.outcome, HeadCommandResult::Outcome::Recovered);
    EXPECT_EQ(result.recovery->outcome, RecoveryOutcome::RolledBack);
    EXPECT_EQ(test::readBytes(path), test::patternBytes(70000));
    EXPECT_FALSE(std::filesystem::exists(journalPathFor(path)));
}

// A database reached through a symbolic link keeps its journal beside the file itself, where a command
// through the real name finds it too.
TEST_F(HeadCommandTest, AnInterruptedCommandThroughALinkIsSeenThroughEitherName) {
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory(folder / "links");
    const std::string real = (folder / "real" / "db.mdb").string();
    const std::string link = (folder / "links" / "link.mdb").string();
    const Bytes original = test::patternBytes(70000);
    test::writeBytes(real, original);
    std::error_code noSymbolicLinks;
    std::filesystem::create_symlink(real, link, noSymbolicLinks);
    if (noSymbolicLinks) GTEST_SKIP() << "symbolic links cannot be made here: " << noSymbolicLinks.message();

    for (const auto& [interruptedThrough, recoveredThrough] : {std::pair(link, real), std::pair(link, link)}) {
        // Flushing the new head fails, and so does putting the original back: the journal stays.
        {
            const FileCallHookScope failing = failCalls(FileOperation::Flush, real, {1, 2});
            EXPECT_THROW(runHeadCommand(interruptedThrough, DerivedKey(kKeyText), HeadDirection::Protect, yes),
                         HeadWriteError);
        }
        EXPECT_TRUE(std::filesystem::exists(journalPathFor(real)));
        EXPECT_FALSE(test::anyJournalBeside(link));

        const auto report = recoverDatabase(recoveredThrough);
        ASSERT_TRUE(report) << "nothing to recover through " << recoveredThrough;
        EXPECT_EQ(report->outcome, RecoveryOutcome::RolledBack);
        EXPECT_EQ(test::readBytes(real), original);
        EXPECT_FALSE(test::anyJournalBeside(real));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
}

// File systems allow 255 bytes for a name; the journal's suffixes must still fit beside any name.
TEST_F(HeadCommandTest, ADatabaseWithTheLongestNameGetsAJournalNameThatFits) {
    const std::string cyrillic = "Ж";  // two bytes in UTF-8, so that a cut may fall inside a letter
    const std::string names[] = {
        std::string(226, 'a') + ".mdb",
        std::string(227, 'a') + ".mdb",
        std::string(251, 'b') + ".mdb",
        [&] {
            std::string name;
            while (name.size() < 249) name += cyrillic;
            return name + ".mdb";
        }(),
        "x" +
            [&] {
                std::string name;
                while (name.size() < 248) name += cyrillic;
                return name + ".mdb";
            }(),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const std::string path = test::utf8Path(folder.path()) + "/" + name;
        const Bytes original = test::patternBytes(70000);
        test::writeBytes(test::pathFromUtf8(path), original);

        for (const std::string& journal : {journalPathFor(path), unfinishedJournalPathFor(path)}) {
            const std::string journalName = journal.substr(journal.find_last_of('/') + 1);
            EXPECT_LE(journalName.size(), 255u) << journalName;
            EXPECT_FALSE(fromUtf8(journalName).find(u'\uFFFD') != std::u16string::npos) << "a letter was cut";
            EXPECT_TRUE(journal.starts_with(test::utf8Path(folder.path()) + "/" + name.substr(0, 100)));
        }
        EXPECT_NE(journalPathFor(path), journalPathFor(path + "x"));

        EXPECT_EQ(runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Protect, yes).outcome,
                  HeadCommandResult::Outcome::Completed);
        EXPECT_EQ(test::readBytes(test::pathFromUtf8(path)), xorWithKeystream(original));

        {
            const FileCallHookScope failing = failCalls(FileOperation::Flush, path, {1, 2});
            EXPECT_THROW(runHeadCommand(path, DerivedKey(kKeyText), HeadDirection::Unprotect, yes), HeadWriteError);
        }
        EXPECT_TRUE(std::filesystem::exists(test::pathFromUtf8(journalPathFor(path))));
        EXPECT_EQ(recoverDatabase(path)->outcome, RecoveryOutcome::RolledBack);
        EXPECT_EQ(test::readBytes(test::pathFromUtf8(path)), xorWithKeystream(original));
        EXPECT_FALSE(test::anyJournalBeside(path));
        std::filesystem::remove(test::pathFromUtf8(path));
    }
}

}  // namespace
}  // namespace kestravon
