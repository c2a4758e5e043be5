/*
 * Tests enciphering and deciphering of whole files with RC4, with and without Base64, on real
 * files in a temporary folder. Most tests go through the fixture, which calls EncryptFile_ and
 * DecryptFile_ on one clsRC4 object; some call cipherFile directly to see the exception behind a
 * false answer. Expected contents come from helpers that do the same work on arrays in memory, so
 * the block-by-block path is measured against the whole-array path. Block sizes and injected call
 * failures are set by scope objects and last only as long as these live.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <optional>
#include <random>

#include "TestFiles.h"
#include "cipher/Base64InputError.h"
#include "cipher/FileCiphering.h"
#include "cipher/RC4Keystream.h"
#include "cipher/clsRC4.h"
#include "platform/FileCallHook.h"
#include "platform/Utf8.h"
#include "platform/cp1251.h"

namespace kestravon {
namespace {

using test::Bytes;

// The fixture's calls and the in-memory helpers share this key; their results can be compared only
// while both sides use it.
const std::u16string kKey = u"Ключ к базе";

// The generator comes in by reference, so successive calls continue one sequence, and the fixed
// seeds of the callers make each run repeatable.
Bytes randomBytes(std::mt19937& random, std::size_t length) {
    Bytes bytes(length);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Narrows each 16-bit unit to one byte, so the text must hold nothing above U+00FF; Base64 text
// meets that.
Bytes asciiOf(const std::u16string& text) { return Bytes(text.begin(), text.end()); }

// The file operations as they would be on whole arrays in memory.
Bytes encipheredWhole(Bytes bytes, bool inBase64) {
    // A local object does the work, so the key held by the fixture's cipher is not touched.
    clsRC4 cipher;
    cipher.EncryptByte(bytes, kKey);
    return inBase64 ? asciiOf(cipher.EncodeArray64(bytes)) : bytes;
}

// The core takes a prepared keystream instead of a key. Building one per job makes each job start
// at the beginning of the stream.
RC4Keystream keystreamOf(const std::u16string& key) {
    RC4State state;
    rc4KeySchedule(key, state);
    return RC4Keystream(state);
}

Bytes decipheredWhole(const Bytes& fileBytes, bool inBase64) {
    clsRC4 cipher;
    Bytes bytes = fileBytes;
    // Undoes encipheredWhole in reverse order: Base64 first, then the cipher. The decoder takes
    // UTF-16, hence the way through code page 1251. Text with nothing to decode throws
    // Base64InputError, which callers with random text must catch.
    if (inBase64) bytes = cipher.DecodeArray64(cp1251::toText(std::string(fileBytes.begin(), fileBytes.end())));
    cipher.DecryptByte(bytes, kKey);
    return bytes;
}

// GoogleTest builds a new fixture for each test, so files and the key held by the cipher do not
// carry over between tests. Within one test they do.
class clsRC4FilesTest : public ::testing::Test {
protected:
    std::u16string pathOf(std::string_view name) const { return fromUtf8((folder / name).string()); }
    // The class takes UTF-16 paths, but the jobs of the core take UTF-8 ones, so tests that call
    // cipherFile need this form.
    std::string utf8PathOf(std::string_view name) const { return (folder / name).string(); }
    Bytes contentOf(std::string_view name) const { return test::readBytes(folder / name); }
    void write(std::string_view name, const Bytes& bytes) const { test::writeBytes(folder / name, bytes); }
    bool exists(std::string_view name) const { return std::filesystem::exists(folder / name); }
    // Five entries, each of which some job refuses.
    void writeFilesToRefuse() const {
        write("in.bin", {1, 2, 3});
        write("out.bin", {9, 9});
        write("empty.bin", {});
        // This file has bytes but nothing to decode, so it gets past the check for an empty input
        // and fails only as Base64.
        write("only-breaks.txt", asciiOf(u"==\r\n=\r\n\r\n=="));
        std::filesystem::create_directory(folder / "folder");
    }
    // Counts the folder's direct entries, whatever their names, so that a temporary file left
    // behind shows up without the test knowing how it is named.
    std::size_t entriesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
    }

    bool encrypt(std::string_view in, std::string_view out, bool overwrite, bool inBase64) {
        return cipher.EncryptFile_(pathOf(in), pathOf(out), overwrite, kKey, inBase64);
    }
    bool decrypt(std::string_view in, std::string_view out, bool overwrite, bool inBase64) {
        return cipher.DecryptFile_(pathOf(in), pathOf(out), overwrite, kKey, inBase64);
    }

    test::TemporaryFolder folder;
    clsRC4 cipher;
};

TEST_F(clsRC4FilesTest, EncipheringAndDecipheringGiveBackTheFile) {
    const Bytes original = test::patternBytes(100000);
    write("plain.bin", original);
    for (const bool inBase64 : {false, true}) {
        // Overwriting is allowed because the Base64 pass meets the output files of the first pass.
        ASSERT_TRUE(encrypt("plain.bin", "secret.bin", true, inBase64));
        EXPECT_NE(contentOf("secret.bin"), original);
        ASSERT_TRUE(decrypt("secret.bin", "back.bin", true, inBase64));
        EXPECT_EQ(contentOf("back.bin"), original) << "Base64 " << inBase64;
        EXPECT_EQ(contentOf("plain.bin"), original);
    }
}

TEST_F(clsRC4FilesTest, Base64OutputIsTheTextOfEncodeArray64) {
    write("plain.bin", test::patternBytes(1000));
    ASSERT_TRUE(encrypt("plain.bin", "secret.txt", false, true));
    const Bytes text = contentOf("secret.txt");
    EXPECT_EQ(text, encipheredWhole(test::patternBytes(1000), true));
    // 1,000 bytes make 334 groups of four characters. Breaks stand only between lines, so 17 pairs
    // add 34 bytes, which gives 1,370.
    EXPECT_EQ(text.size(), 1336u + 2 * (18 - 1));  // 1,336 characters in 18 lines
    EXPECT_EQ(std::string(text.begin() + 76, text.begin() + 78), "\r\n");
    EXPECT_NE(text.back(), '\n');
}

TEST_F(clsRC4FilesTest, InPlaceCipheringReplacesTheFileAndKeepsItsPermissions) {
    const Bytes original = test::patternBytes(70000);
    write("db.mdb", original);
#ifndef _WIN32  // Windows has no permission bits; the replacement keeps the file's attributes instead
    // With the common umask of 022 a new file would get 0644, so finding 0640 at the end shows
    // that the replacement took over the old file's mode.
    ASSERT_EQ(::chmod((folder / "db.mdb").c_str(), 0640), 0);
#endif
    // Each pass ends with the original content restored, so the Base64 pass starts from the same
    // file.
    for (const bool inBase64 : {false, true}) {
        ASSERT_TRUE(encrypt("db.mdb", "db.mdb", true, inBase64));
        EXPECT_EQ(contentOf("db.mdb"), encipheredWhole(original, inBase64));
        ASSERT_TRUE(decrypt("db.mdb", "db.mdb", true, inBase64));
        EXPECT_EQ(contentOf("db.mdb"), original);
    }
#ifndef _WIN32
    struct stat status {};
    ASSERT_EQ(::stat((folder / "db.mdb").c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission, set-ID and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
#endif
    EXPECT_EQ(entriesInFolder(), 1u);
}

TEST_F(clsRC4FilesTest, RefusalsLeaveBothFilesAsTheyWere) {
    writeFilesToRefuse();
    const struct {
        const char* what;
        std::function<bool()> call;
    } refusals[] = {
        {"InFile missing", [&] { return encrypt("missing.bin", "out.bin", true, false); }},
        {"InFile a folder", [&] { return decrypt("folder", "out.bin", true, false); }},
        {"OutFile present, no overwriting", [&] { return encrypt("in.bin", "out.bin", false, false); }},
        {"OutFile present, no overwriting, decrypt", [&] { return decrypt("in.bin", "out.bin", false, true); }},
        {"empty InFile", [&] { return encrypt("empty.bin", "out.bin", true, true); }},
        {"empty InFile, decrypt", [&] { return decrypt("empty.bin", "out.bin", true, false); }},
        {"no Base64 characters", [&] { return decrypt("only-breaks.txt", "out.bin", true, true); }},
        {"OutFile a folder", [&] { return encrypt("in.bin", "folder", true, false); }},
        {"OutFile in a missing folder", [&] { return encrypt("in.bin", "no/out.bin", true, false); }},
        {"path cut short by U+0000",
         [&] { return cipher.EncryptFile_(pathOf("in.bin"), pathOf("out.bin") + u'\0' + u"x", true, kKey); }},
    };
    // The calls run in turn on the same files, so each relies on the earlier ones having changed
    // nothing. In the last, a path cut at its U+0000 would name the real out.bin, and overwriting
    // is allowed there, so the content check would notice.
    for (const auto& refusal : refusals) {
        EXPECT_FALSE(refusal.call()) << refusal.what;
        EXPECT_EQ(contentOf("in.bin"), (Bytes{1, 2, 3})) << refusal.what;
        EXPECT_EQ(contentOf("out.bin"), (Bytes{9, 9})) << refusal.what;
        EXPECT_EQ(entriesInFolder(), 5u) << refusal.what;  // no temporary file left behind
    }
}

#ifndef _WIN32  // a Windows user needs a privilege to make symbolic links, and Windows has no FIFOs
TEST_F(clsRC4FilesTest, AnOutFileThatIsNotAnOrdinaryFileIsNeverReplaced) {
    write("in.bin", {1, 2, 3});
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // The link leads to a character device, which gives two things to check afterwards: that the
    // link was not replaced and that the device is still one.
    std::filesystem::create_symlink("/dev/null", folder / "device");
    std::filesystem::create_directory(folder / "folder");
    // Overwriting is allowed in these calls, so a refusal has to come from what stands at the
    // path, not from its mere presence.
    for (const char* name : {"fifo", "device", "folder"}) {
        for (const bool decrypting : {false, true}) {
            EXPECT_FALSE(decrypting ? decrypt("in.bin", name, true, false) : encrypt("in.bin", name, true, false))
                << name;
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "device"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder"));
    EXPECT_EQ(entriesInFolder(), 4u);  // no temporary file left behind
}

TEST_F(clsRC4FilesTest, ALinkThatLeadsNowhereIsAnOutFileThatExists) {
    write("in.bin", {1, 2, 3});
    // A check that follows links would find nothing here and take the name as free, so the test
    // for an existing output has to look at the link itself.
    std::filesystem::create_symlink(folder / "nowhere", folder / "link");
    EXPECT_FALSE(encrypt("in.bin", "link", false, false));
    EXPECT_FALSE(decrypt("in.bin", "link", false, true));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
    // Writing through the link would have created its target.
    EXPECT_FALSE(exists("nowhere"));

    // With overwriting allowed the job goes through. The result is read by the link's name, so the
    // test leaves open whether the link was replaced or followed.
    EXPECT_TRUE(encrypt("in.bin", "link", true, false));
    EXPECT_EQ(contentOf("link"), encipheredWhole({1, 2, 3}, false));
}
#endif

// What the core throws is the failure itself, for the front end to name its cause; the shell answers false.
TEST_F(clsRC4FilesTest, TheCoreNamesTheCauseOfAFailure) {
    write("in.bin", {1, 2, 3});
    const FileCipherJob intoMissingFolder{
        .inFile = utf8PathOf("in.bin"), .outFile = utf8PathOf("no/out.bin"), .overwrite = true};
    // The same job through the class first: it answers false where the core below throws.
    EXPECT_FALSE(encrypt("in.bin", "no/out.bin", true, false));
    try {
        cipherFile(intoMissingFolder, keystreamOf(kKey));
        ADD_FAILURE() << "the output was written";
    } catch (const FileCipherError& failure) {
        EXPECT_EQ(failure.kind(), FileCipherError::Kind::FileAccess);
        EXPECT_EQ(failure.output(), FileCipherError::Output::NotCreated);
        // A fatal check, because the next lines dereference the cause.
        ASSERT_TRUE(failure.cause());
        EXPECT_EQ(failure.cause()->operation(), FileOperation::Open);
        // The parent folder "no" does not exist, so opening a file inside it gives ENOENT.
        EXPECT_EQ(failure.cause()->errorCode(), ENOENT);
    }
    // Input and output are the same path and overwriting is not asked for, so the output counts as
    // already existing.
    const FileCipherJob inPlaceUnasked{
        .direction = CipherDirection::Decipher, .inFile = utf8PathOf("in.bin"), .outFile = utf8PathOf("in.bin")};
    EXPECT_FALSE(decrypt("in.bin", "in.bin", false, false));  // refused before anything is read
    try {
        cipherFile(inPlaceUnasked, keystreamOf(kKey));
        ADD_FAILURE() << "the output was replaced";
    } catch (const FileCipherError& failure) {
        EXPECT_EQ(failure.kind(), FileCipherError::Kind::OutputExists);
        // No system call failed here; the refusal is the core's own decision, so it carries no
        // cause.
        EXPECT_FALSE(failure.cause());
    }
}

// Each check of the core has its own kind, and says what became of the output.
TEST_F(clsRC4FilesTest, EveryRefusalOfTheCoreHasItsKind) {
    using Kind = FileCipherError::Kind;
    using Output = FileCipherError::Output;
    writeFilesToRefuse();
    // The first case also has an existing out.bin without overwriting, yet expects InputMissing,
    // so the input is checked before the output. NotCreated is expected only where decoding finds
    // no text and new.bin was absent; a folder or an empty file as input gives Unchanged for the
    // same absent new.bin.
    const struct {
        FileCipherJob job;
        Kind kind;
        Output output;
    } cases[] = {
        {{.inFile = utf8PathOf("missing.bin"), .outFile = utf8PathOf("out.bin")},
         Kind::InputMissing,
         Output::Unchanged},
        {{.inFile = utf8PathOf("folder"), .outFile = utf8PathOf("new.bin")},
         Kind::InputNotOrdinaryFile,
         Output::Unchanged},
        {{.inFile = utf8PathOf("empty.bin"), .outFile = utf8PathOf("new.bin")}, Kind::InputEmpty, Output::Unchanged},
        {{.inFile = utf8PathOf("in.bin"), .outFile = utf8PathOf("folder"), .overwrite = true},
         Kind::OutputIsFolder,
         Output::Unchanged},
        {{.inFile = utf8PathOf("in.bin"), .outFile = utf8PathOf("out.bin")}, Kind::OutputExists, Output::Unchanged},
        {{.direction = CipherDirection::Decipher,
          .inFile = utf8PathOf("only-breaks.txt"),
          .outFile = utf8PathOf("new.bin"),
          .base64 = true},
         Kind::NoBase64Text,
         Output::NotCreated},
        {{.direction = CipherDirection::Decipher,
          .inFile = utf8PathOf("only-breaks.txt"),
          .outFile = utf8PathOf("out.bin"),
          .base64 = true,
          .overwrite = true},
         Kind::NoBase64Text,
         Output::Unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job.inFile + " into " + c.job.outFile);
        try {
            cipherFile(c.job, keystreamOf(kKey));
            ADD_FAILURE() << "the job went through";
        } catch (const FileCipherError& failure) {
            EXPECT_EQ(failure.kind(), c.kind);
            EXPECT_EQ(failure.output(), c.output);
        }
        EXPECT_EQ(contentOf("out.bin"), (Bytes{9, 9}));
        EXPECT_FALSE(exists("new.bin"));
        EXPECT_EQ(entriesInFolder(), 5u);  // no temporary file left behind
    }
}

TEST_F(clsRC4FilesTest, AnAbsentOutFileIsCreatedWhateverOverwriteSays) {
    write("in.bin", {1, 2, 3});
    EXPECT_TRUE(encrypt("in.bin", "a.bin", false, false));
    EXPECT_TRUE(decrypt("in.bin", "b.bin", true, false));
    EXPECT_EQ(contentOf("a.bin"), encipheredWhole({1, 2, 3}, false));
    // RC4 combines the data with its keystream by XOR, so both directions do the same to the same
    // bytes and the two outputs must be equal.
    EXPECT_EQ(contentOf("b.bin"), contentOf("a.bin"));
}

TEST_F(clsRC4FilesTest, TextThatDecodesToNoBytesGivesAnEmptyFile) {
    // One character carries 6 bits, too few for a byte, but it still counts as text, so the job
    // succeeds with an empty output instead of failing like a file of breaks alone.
    write("one.txt", asciiOf(u"T\r\n=="));
    EXPECT_TRUE(decrypt("one.txt", "out.bin", true, true));
    EXPECT_EQ(contentOf("out.bin"), Bytes{});
}

// Every system call of the operation fails in turn. Each failure before the new file has taken
// the old one's place leaves everything exactly as it was; only a failure to flush the folder after
// the rename leaves the operation complete.
TEST_F(clsRC4FilesTest, AFailureAtAnyPointLeavesTheFilesExactlyAsTheyWere) {
    const Bytes original = test::patternBytes(5000);
    const Bytes oldOutput = {7, 7, 7};
    const FileBlockSizeScope smallBlocks(1000);  // several reads and writes
    const struct {
        const char* what;
        const char* in;
        const char* out;
        bool decrypting;
        bool inBase64;
    } operations[] = {
        {"in place", "db.mdb", "db.mdb", false, false},
        {"in place, Base64", "db.mdb", "db.mdb", false, true},
        {"in place, decrypt", "db.mdb", "db.mdb", true, false},
        {"over an old file", "db.mdb", "old.bin", false, true},
        {"over an old file, decrypt", "db.mdb", "old.bin", true, false},
    };
    for (const auto& operation : operations) {
        // The deciphering operations run on the plain original, which serves as well as enciphered
        // bytes, and none of them uses Base64.
        const Bytes complete =
            operation.decrypting ? decipheredWhole(original, false) : encipheredWhole(original, operation.inBase64);
        int failures = 0;
        // The loop has no fixed end, as the number of system calls is not known beforehand. If an
        // operation makes 12 calls, the round with failAt 13 fails none of them and ends the loop.
        for (int failAt = 1;; ++failAt) {
            // Both files are written anew each round, because a round in which only the folder
            // flush fails completes and changes the output.
            write("db.mdb", original);
            write("old.bin", oldOutput);
            int calls = 0;
            bool folderFlushFailed = false;
            const bool done = [&] {
                // The hook answers 0 to let a call go on and an error code to make it fail. It
                // lives only inside this lambda, so the checks below read files undisturbed.
                const FileCallHookScope failing([&](FileOperation call, const std::string& path) {
                    // Only the call with this number fails; those after it, such as the ones that
                    // clean up, go through.
                    if (++calls != failAt) return 0;
                    // A flush of the folder itself comes after the rename, when the new file is
                    // already in place, so this round must count as a success.
                    folderFlushFailed = call == FileOperation::Flush && path == folder.path().string();
                    return EIO;
                });
                return operation.decrypting ? decrypt(operation.in, operation.out, true, operation.inBase64)
                                            : encrypt(operation.in, operation.out, true, operation.inBase64);
            }();
            const std::string what = std::string(operation.what) + ", call " + std::to_string(failAt);
            EXPECT_EQ(entriesInFolder(), 2u) << what;
            if (calls < failAt || folderFlushFailed) {
                EXPECT_TRUE(done) << what;
                EXPECT_EQ(contentOf(operation.out), complete) << what;
                if (calls < failAt) break;  // no call was left to fail
                continue;
            }
            ++failures;
            EXPECT_FALSE(done) << what;
            EXPECT_EQ(contentOf("db.mdb"), original) << what;
            EXPECT_EQ(contentOf("old.bin"), oldOutput) << what;
        }
        // Guards against an empty test: if the hook were not called, the loop would end in its
        // first round without having checked a failure.
        EXPECT_GE(failures, 8) << operation.what;
    }
}

// Small blocks put block edges everywhere: inside Base64 groups and lines, between a CR and its LF.
TEST_F(clsRC4FilesTest, BlockByBlockOutputIsByteForByteThatOfTheWholeFile) {
    std::mt19937 random(32);
    // The sizes surround the natural units: 3 bytes or 4 characters for a group, 57 input bytes
    // for a line, and 78 bytes of text for a line with its break.
    for (const std::size_t blockSize : {1u, 2u, 3u, 4u, 5u, 7u, 56u, 57u, 58u, 77u, 78u, 79u, 1000u}) {
        const FileBlockSizeScope blocks(blockSize);
        for (const std::size_t length : {1u, 2u, 3u, 4u, 57u, 58u, 59u, 170u, 1001u, 4567u}) {
            // Skips the longest file at one byte per block, which would cost thousands of tiny
            // reads and writes.
            if (blockSize == 1 && length > 1001) continue;
            const Bytes original = randomBytes(random, length);
            write("plain.bin", original);
            for (const bool inBase64 : {false, true}) {
                const std::string what = "block " + std::to_string(blockSize) + ", length " + std::to_string(length) +
                                         (inBase64 ? ", Base64" : "");
                ASSERT_TRUE(encrypt("plain.bin", "secret", true, inBase64)) << what;
                ASSERT_EQ(contentOf("secret"), encipheredWhole(original, inBase64)) << what;
                ASSERT_TRUE(decrypt("secret", "back.bin", true, inBase64)) << what;
                ASSERT_EQ(contentOf("back.bin"), original) << what;
            }
        }
    }
}

// Base64 files as people edit them: stray CRs and LFs, "=" anywhere, bytes of other letters.
TEST_F(clsRC4FilesTest, BlockByBlockDecodingOfAnyTextIsThatOfTheWholeText) {
    std::mt19937 random(33);
    const std::string palette = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/===\r\r\r\n\n\n !";
    for (const std::size_t blockSize : {1u, 2u, 3u, 5u, 33u, 34u, 64u, 65u, 100u}) {
        const FileBlockSizeScope blocks(blockSize);
        for (int trial = 0; trial < 40; ++trial) {
            // At least one byte, as an empty file would be refused before its text is looked at.
            Bytes text(1 + random() % 700);
            for (std::uint8_t& c : text) {
                // About one byte in eight comes from the upper half, 128 to 255, which lies
                // outside the Base64 alphabet.
                c = random() % 8 == 0 ? static_cast<std::uint8_t>(128 + random() % 128)
                                      : static_cast<std::uint8_t>(palette[random() % palette.size()]);
            }
            write("edited.txt", text);
            Bytes expected;
            bool decodable = true;
            try {
                // The array version decides what to expect: if it throws, the file call must
                // answer false, otherwise the bytes must match.
                expected = decipheredWhole(text, true);
            } catch (const Base64InputError&) {
                decodable = false;
            }
            const std::string what = "block " + std::to_string(blockSize) + ", trial " + std::to_string(trial);
            ASSERT_EQ(decrypt("edited.txt", "out.bin", true, true), decodable) << what;
            // After a refusal, out.bin may still hold the output of an earlier trial, so its
            // content is compared only on success.
            if (decodable) {
                ASSERT_EQ(contentOf("out.bin"), expected) << what;
            }
        }
    }
}

// The offset of the first byte that Base64 text does not hold, read plainly: a byte of the alphabet or "="
// is text, and so are a CR and the LF right after it; everything else, a lone CR or LF too, is not.
std::optional<std::size_t> firstByteThatIsNoText(const Bytes& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (alphabet.find(static_cast<char>(text[at])) != std::string::npos && text[at] != 0) continue;
        // A CR is accepted only with the LF right after it; the extra step plus the loop's own
        // passes over both. "AB\r\nC" gives nothing, while "AB\rC" gives 2.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            ++at;
            continue;
        }
        return at;
    }
    return std::nullopt;
}

// A job that takes only Base64 text refuses the rest at its first byte that is no text, wherever the block
// edges fall (between a CR and its LF too), and creates no output; text it takes decodes as the class
// decodes it.
TEST_F(clsRC4FilesTest, AJobThatTakesOnlyBase64TextRefusesTheRestAtItsFirstByte) {
    std::mt19937 random(34);
    const std::string palette = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/===";
    // Overwriting is not asked for, so out.bin must be absent when a trial starts; a trial that
    // succeeds therefore removes it.
    const FileCipherJob job{.direction = CipherDirection::Decipher,
                            .inFile = utf8PathOf("edited.txt"),
                            .outFile = utf8PathOf("out.bin"),
                            .base64 = true,
                            .onlyBase64Text = true};
    for (const std::size_t blockSize : {1u, 2u, 3u, 5u, 33u, 78u, 1000u}) {
        const FileBlockSizeScope blocks(blockSize);
        for (int trial = 0; trial < 60; ++trial) {
            Bytes text(1 + random() % 300);
            for (std::uint8_t& c : text) c = static_cast<std::uint8_t>(palette[random() % palette.size()]);
            // Line breaks as the encoder writes them, and now and then one byte of something else.
            for (std::size_t at = 76; at + 1 < text.size(); at += 78) {
                text[at] = '\r';
                text[at + 1] = '\n';
            }
            if (trial % 2 == 0) {
                const char strange[] = {'\r', '\n', ' ', '!', '\0', '-', '_', '\xF1', '\xC0'};
                text[random() % text.size()] = static_cast<std::uint8_t>(strange[random() % sizeof strange]);
            }
            write("edited.txt", text);
            const std::string what = "block " + std::to_string(blockSize) + ", trial " + std::to_string(trial);
            // The expected offset is searched for, not taken from where the byte was put: a CR
            // that lands on the CR of a break changes nothing, and a byte that splits a pair can
            // make its neighbour the first offender.
            const std::optional<std::size_t> strangeAt = firstByteThatIsNoText(text);
            try {
                cipherFile(job, keystreamOf(kKey));
                ASSERT_FALSE(strangeAt) << what << ": taken although its byte " << *strangeAt << " is no text";
                ASSERT_EQ(contentOf("out.bin"), decipheredWhole(text, true)) << what;
                std::filesystem::remove(folder / "out.bin");
            } catch (const FileCipherError& failure) {
                ASSERT_TRUE(strangeAt) << what << ": " << failure.what();
                ASSERT_EQ(failure.kind(), FileCipherError::Kind::NotBase64Text) << what;
                // The offset counts from the start of the file, not of the block in which the byte
                // was found.
                EXPECT_EQ(failure.offset(), *strangeAt) << what;
                EXPECT_EQ(failure.byte(), text[*strangeAt]) << what;
                EXPECT_EQ(failure.output(), FileCipherError::Output::NotCreated) << what;
                EXPECT_FALSE(exists("out.bin")) << what;
            }
        }
    }
}

TEST_F(clsRC4FilesTest, DecryptStringDeciphersCodePage1251Text) {
    const std::u16string plain = u"Секретный текст";
    std::string bytes = cp1251::toBytes(plain);
    // The span covers the string's own memory, so the bytes are enciphered in place and keep their
    // length.
    cipher.EncryptByte(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), kKey);
    const std::u16string enciphered = cp1251::toText(bytes);

    std::u16string text = enciphered;
    // A new object holds no key, so the result depends on the key argument alone.
    EXPECT_EQ(clsRC4().DecryptString(text, kKey), plain);
    EXPECT_EQ(text, enciphered);

    // Given as Base64, the caller's text holds the decoded, still enciphered text afterwards.
    std::u16string base64 = cipher.Encode64(enciphered);
    EXPECT_EQ(clsRC4().DecryptString(base64, kKey, true), plain);
    EXPECT_EQ(base64, enciphered);
}

TEST_F(clsRC4FilesTest, DecryptStringOfNothingIsNothingAndAnEmptyBase64TextFails) {
    std::u16string empty;
    EXPECT_EQ(cipher.DecryptString(empty, kKey), u"");
    // An empty text returns before the decoder could reject it; a text of breaks and "=" does
    // reach the decoder and throws.
    EXPECT_EQ(cipher.DecryptString(empty, kKey, true), u"");
    std::u16string onlyBreaks = u"==\r\n";
    EXPECT_THROW(cipher.DecryptString(onlyBreaks, kKey, true), Base64InputError);
}

// The object keeps the key of a file call that ciphered its file, as the byte calls do, and a call that
// was refused before its file reached the cipher leaves the key it held.
TEST_F(clsRC4FilesTest, ACompletedFileCallLeavesItsKeyForTheNextCallAndARefusedOneDoesNot) {
    const Bytes original = test::patternBytes(5000);
    write("plain.bin", original);
    ASSERT_TRUE(encrypt("plain.bin", "secret.bin", false, false));
    // Two refusals with a different key, one for a missing input and one for an existing output.
    // If either key were kept, the EncryptByte call below would give other bytes.
    EXPECT_FALSE(cipher.EncryptFile_(pathOf("missing.bin"), pathOf("other.bin"), true, u"another key"));
    EXPECT_FALSE(cipher.EncryptFile_(pathOf("plain.bin"), pathOf("secret.bin"), false, u"another key"));

    Bytes bytes = original;
    cipher.EncryptByte(bytes);  // the empty key argument keeps the key the object holds
    // The match from the first byte on also shows that the keystream starts afresh with each call
    // instead of running on from the last.
    EXPECT_EQ(bytes, contentOf("secret.bin"));
    ASSERT_TRUE(cipher.DecryptFile_(pathOf("secret.bin"), pathOf("back.bin"), false));
    EXPECT_EQ(contentOf("back.bin"), original);
}

TEST_F(clsRC4FilesTest, WithoutAnyKeyTheFileIsCopiedUnchanged) {
    write("in.bin", test::patternBytes(3000));
    // The fixture's cipher has not been given a key yet and none is passed, so the bytes go
    // through as they are.
    EXPECT_TRUE(cipher.EncryptFile_(pathOf("in.bin"), pathOf("out.bin"), false));
    EXPECT_EQ(contentOf("out.bin"), test::patternBytes(3000));
}

}  // namespace
}  // namespace kestravon
