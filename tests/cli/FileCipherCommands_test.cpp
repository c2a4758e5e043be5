// encrypt-file and decrypt-file: whole files ciphered with clsRC4's file operations, raw or as Base64.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "cipher/clsRC4.h"
#include "platform/Utf8.h"
#include "protect/key/HexKeyToString.h"

namespace kestravon::test {
namespace {

// The whole file enciphered from the start of the keystream, as the tool should write it raw.
Bytes encipheredWhole(Bytes bytes) {
    // A new cipher for each call, because RC4's state moves on with every byte and a used one
    // would go on from the middle of its keystream. The bytes are a copy of the caller's, so
    // enciphering them in place leaves the original whole for later comparisons.
    clsRC4 cipher;
    // The key's hex text goes through HexKeyToString first. Using the text itself as the key would
    // give other bytes than the tool writes.
    cipher.EncryptByte(bytes, HexKeyToString(fromUtf8(strongKeyText())));
    return bytes;
}

// Googletest builds a new object for each test, so each starts with a new folder and an unchanged
// input. The members depend on the order of declaration: the folder comes first, and the original
// bytes are read once the input has been copied.
class CliFileCipherTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // The line break at the end is not part of the key: the expected bytes are made from the key
    // text without it, so the tool has to leave it out.
    const std::string key = writeKeyFile(folder, strongKeyText() + "\n");
    const std::string input = folder.copyOf("DateTestDatabase.mdb").string();
    const Bytes original = readBytes(input);
    // Just a path, as is the next one. No file exists there until a command or a test writes it,
    // so a first run needs no --overwrite.
    const std::string output = (folder / "out.bin").string();
    const std::string back = (folder / "back.mdb").string();
};

TEST_F(CliFileCipherTest, EnciphersAWholeFileAndDeciphersItBack) {
    const ProcessResult encrypted = runCli({"encrypt-file", "--key-file", key, input, output});
    EXPECT_EQ(encrypted.exitCode, kSuccess) << printed(encrypted);
    EXPECT_EQ(encrypted.output, "Готово\n");
    EXPECT_EQ(readBytes(output), encipheredWhole(original));

    // The same key now comes through standard input and without a line break, so both ways of
    // giving it must lead to the same keystream.
    const ProcessResult decrypted = runCli({"decrypt-file", "--key-file", "-", output, back}, strongKeyText());
    EXPECT_EQ(decrypted.exitCode, kSuccess) << printed(decrypted);
    EXPECT_EQ(readBytes(back), original);
    EXPECT_EQ(readBytes(input), original);
}

TEST_F(CliFileCipherTest, WritesAndReadsBase64TextInLinesOf76) {
    const ProcessResult encrypted = runCli({"encrypt-file", "--base64", "--key-file", key, input, output});
    EXPECT_EQ(encrypted.exitCode, kSuccess) << printed(encrypted);
    const Bytes text = readBytes(output);
    const std::string lines(text.begin(), text.end());
    std::size_t start = 0;
    // Each turn measures one line and then steps over its two-byte break. With breaks at 76 and
    // 154, the second line starts at 78 and 154 - 78 is again 76. When no break is left, `start`
    // stands at the last line.
    for (std::size_t end; (end = lines.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_EQ(end - start, 76u) << start;
    }
    // The last line holds 1 to 76 characters. A break at the very end of the file would leave 0
    // here, so the text must end without one.
    EXPECT_GT(lines.size() - start, 0u);
    EXPECT_LE(lines.size() - start, 76u);
    EXPECT_EQ(lines.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n"),
              std::string::npos);

    const ProcessResult decrypted = runCli({"decrypt-file", "--key-file", key, "--base64", output, back});
    EXPECT_EQ(decrypted.exitCode, kSuccess) << printed(decrypted);
    EXPECT_EQ(readBytes(back), original);
}

TEST_F(CliFileCipherTest, CiphersAFileInItsOwnPlaceOnlyWithOverwrite) {
    // The output path is the input itself, so it exists already and the general rule against
    // replacing a file applies.
    const ProcessResult refused = runCli({"encrypt-file", "--key-file", key, input, input});
    EXPECT_EQ(refused.exitCode, kRefused) << printed(refused);
    EXPECT_TRUE(contains(refused.errors, "--overwrite")) << refused.errors;
    EXPECT_EQ(readBytes(input), original);

    EXPECT_EQ(runCli({"encrypt-file", "--overwrite", "--key-file", key, input, input}).exitCode, kSuccess);
    // The result equals the whole original enciphered, so no part of the input may be lost while
    // its own file is being replaced.
    EXPECT_EQ(readBytes(input), encipheredWhole(original));
    // RC4 adds the same keystream both ways, so a second pass with the key brings the original
    // back.
    EXPECT_EQ(runCli({"decrypt-file", "--overwrite", "--key-file", key, input, input}).exitCode, kSuccess);
    EXPECT_EQ(readBytes(input), original);
}

TEST_F(CliFileCipherTest, RefusesWhatCannotBeDoneAndLeavesBothFilesAsTheyWere) {
    // Known content at the output path. It makes the first two cases run into an existing file and
    // shows after every case that nothing was written over it.
    const Bytes kept = patternBytes(100);
    writeBytes(output, kept);
    writeBytes(folder / "empty.bin", {});
    // Every byte here may occur in Base64 text, but there is only padding and a line break, with
    // nothing to decode. The complaint is therefore about missing text, not about a strange byte.
    writeBytes(folder / "padding.b64", Bytes{'=', '=', '\r', '\n', '='});
    const std::string badKey = writeKeyFile(folder, "XYZW", "bad.key");
    // An output path that must stay unused: each case that names it has to fail before the file is
    // created.
    const std::string fresh = (folder / "fresh.bin").string();
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    };
    // The exit status tells the kinds apart: 3 for an output file that exists, which --overwrite
    // would allow, 1 for a file or key that cannot be used, and 2 for a wrong command line. A
    // vector rather than an array, because one more case is added below on some systems.
    std::vector<Case> cases = {
        {{"encrypt-file", "--key-file", key, input, output}, kRefused, "уже существует"},
        {{"decrypt-file", "--key-file", key, input, output}, kRefused, "уже существует"},
        {{"encrypt-file", "--key-file", key, (folder / "missing").string(), fresh}, kFailure, "не найден"},
        {{"encrypt-file", "--key-file", key, (folder / "empty.bin").string(), fresh}, kFailure, "пуст"},
        {{"encrypt-file", "--key-file", key, folder.path().string(), fresh}, kFailure, "не обычный файл"},
        {{"encrypt-file", "--key-file", key, input, folder.path().string()}, kFailure, "папка"},
        {{"decrypt-file", "--base64", "--key-file", key, (folder / "padding.b64").string(), fresh},
         kFailure,
         "нет текста Base64"},
        {{"encrypt-file", "--key-file", badKey, input, fresh}, kFailure, "Ключ не распознан"},
        {{"encrypt-file", "--key-file", key, input}, kUsage, "не указан ВЫХОДНОЙ_ФАЙЛ"},
        {{"encrypt-file", input, fresh}, kUsage, "не указан параметр --key-file"},
        // Half a surrogate pair: a name Windows allows and UTF-8 cannot hold.
        {{"decrypt-file", "--key-file", key, input, (folder / "bad").string() + "\xED\xA0\x80.bin"},
         kUsage,
         "не в кодировке UTF-8"},
    };
#ifndef _WIN32  // Windows hands a program its arguments as UTF-16, where a byte like this cannot stand
    // The byte 0xFF occurs nowhere in UTF-8, so this name is malformed whatever stands around it.
    cases.push_back({{"decrypt-file", "--key-file", key, input, (folder / "bad\xFF.bin").string()},
                     kUsage,
                     "не в кодировке UTF-8"});
#endif
    for (const auto& c : cases) {
        const ProcessResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << printed(result);
        EXPECT_TRUE(contains(result.errors, c.says)) << printed(result) << "\nlacks: " << c.says;
        EXPECT_EQ(readBytes(output), kept);
        EXPECT_EQ(readBytes(input), original);
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
}

// A file that is plainly not Base64 (a database, prose, text whose line breaks lost their CR) is refused
// at its first byte that Base64 text does not hold, with nothing written; the class's decoder would have
// made bytes of it all the same.
TEST_F(CliFileCipherTest, DecryptingAFileThatIsNotBase64IsRefusedAtItsFirstStrangeByte) {
    // Real output of the tool is the starting point for the text with lost CRs, so the test ends
    // here if it could not be made.
    ASSERT_EQ(runCli({"encrypt-file", "--base64", "--key-file", key, input, output}).exitCode, kSuccess);
    const Bytes text = readBytes(output);
    // Without its CR, the first line's LF moves from offset 77 to 76, right after the 76
    // characters at offsets 0 to 75. That is the offset expected below.
    Bytes unixLines;
    for (const std::uint8_t byte : text) {
        if (byte != '\r') unixLines.push_back(byte);
    }
    // A complete group of four characters at offsets 0 to 3, then a CR with no LF after it. A CR
    // is accepted only as the first half of a line break, so it is the strange byte at offset 4.
    Bytes crAtTheEnd = Bytes{'T', 'W', 'F', 'u', '\r'};
    // The six letters of "Orders" all belong to the Base64 alphabet, so the first byte to give the
    // text away is the space at offset 6.
    const std::string prose = "Orders for March, by region\n";
    const std::string fresh = (folder / "fresh.bin").string();
    const struct {
        std::string name;
        Bytes content;
        std::string offset;
        std::string byte;
    } cases[] = {
        {"database.mdb", original, "0", "0x00"},
        {"prose.txt", Bytes(prose.begin(), prose.end()), "6", "0x20"},
        {"unix-lines.b64", unixLines, "76", "0x0A"},
        {"cr-at-the-end.b64", crAtTheEnd, "4", "0x0D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / c.name).string();
        writeBytes(path, c.content);
        const ProcessResult result = runCli({"decrypt-file", "--base64", "--key-file", key, path, fresh});
        EXPECT_EQ(result.exitCode, kFailure) << printed(result);
        EXPECT_TRUE(contains(result.errors, "не является текстом Base64: байт " + c.byte + " по смещению " + c.offset +
                                                " — не знак алфавита Base64"))
            << printed(result);
        EXPECT_TRUE(contains(result.errors, "не создан")) << printed(result);
        EXPECT_EQ(result.output, "");
        // Bytes before the strange one may be good Base64, 76 of them in the text with lost CRs,
        // yet not even a partial output file may remain.
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
    // From standard input into standard output: nothing is written there.
    const ProcessResult piped = runCli({"decrypt-file", "--base64", "--key-file", key, "-", "-"}, prose);
    EXPECT_EQ(piped.exitCode, kFailure) << printed(piped);
    EXPECT_TRUE(contains(piped.errors, "стандартный ввод не является текстом Base64: байт 0x20 по смещению 6"))
        << printed(piped);
    EXPECT_EQ(piped.output, "");
}

TEST_F(CliFileCipherTest, ShowsProgressOnATerminalForALargeFileOnly) {
    if (!kHasPseudoTerminal) GTEST_SKIP() << kNoPseudoTerminal;
    const std::string large = (folder / "large.bin").string();
    // 17 MiB, or 17,825,792 bytes, is large enough for the bar to appear. The database used
    // further down is not.
    writeBytes(large, patternBytes(17 * 1024 * 1024));

    const TerminalResult shown = runCliOnTerminal({"encrypt-file", "--key-file", key, large, output}, {});
    EXPECT_EQ(shown.exitCode, kSuccess) << shown.screen;
    EXPECT_TRUE(contains(shown.screen, "Шифрование [")) << shown.screen;
    EXPECT_TRUE(contains(shown.screen, "] 100%")) << shown.screen;

    const ProcessResult piped = runCli({"decrypt-file", "--key-file", key, output, back});
    EXPECT_EQ(piped.exitCode, kSuccess) << printed(piped);
    // A file of the same size gives no bar when standard error is not a terminal, so logs and
    // pipes stay free of it.
    EXPECT_TRUE(piped.errors.empty()) << piped.errors;
    EXPECT_EQ(readBytes(back), readBytes(large));

    const TerminalResult small =
        runCliOnTerminal({"encrypt-file", "--key-file", key, input, (folder / "small").string()}, {});
    EXPECT_EQ(small.exitCode, kSuccess) << small.screen;
    EXPECT_FALSE(contains(small.screen, "Шифрование [")) << small.screen;

    // -q: nothing at all on the terminal, the bar included.
    const TerminalResult quiet =
        runCliOnTerminal({"encrypt-file", "-q", "--key-file", key, large, back, "--overwrite"}, {});
    EXPECT_EQ(quiet.exitCode, kSuccess) << quiet.screen;
    EXPECT_EQ(quiet.screen, "");
    // The same input under the same key gives the same bytes as the first run, so being quiet
    // changes what is shown and not what is written.
    EXPECT_EQ(readBytes(back), readBytes(output));
}

TEST_F(CliFileCipherTest, HelpForBothCommands) {
    for (const char* command : {"encrypt-file", "decrypt-file"}) {
        const ProcessResult result = runCli({command, "--help"});
        EXPECT_EQ(result.exitCode, kSuccess);
        for (const char* part : {"--base64", "--overwrite", "--yes", "--key-file", "«-» вместо ВХОДНОГО_ФАЙЛА",
                                 "уже не вернуть", "Коды завершения:"}) {
            // The help is filled to the terminal's width, so a phrase of several words may be
            // split between lines. It is searched as one flowing line.
            EXPECT_TRUE(contains(flowing(result.output), part)) << command << ": " << part;
        }
        EXPECT_TRUE(contains(runCli({"--help"}).output, std::string("  ") + command + " "));
    }
}

}  // namespace
}  // namespace kestravon::test
