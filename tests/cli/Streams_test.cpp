// encrypt-file and decrypt-file with "-" for standard input and standard output: the same bytes as with
// files, through real pipes, and what a failure or a terminal does to a stream.
#include <gtest/gtest.h>

#include <algorithm>

#include "CliRun.h"

namespace kestravon::test {
namespace {

// The length comes from the iterators, so zero bytes survive and binary input can travel as the
// string that a process gets on its standard input.
std::string textOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// For comparing texts whose line breaks may be LF or CR LF: applied to both sides, it makes
// "a\r\nb" and "a\nb" equal.
std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

class CliStreamsTest : public ::testing::Test {
protected:
    // Ciphers `input` with the command, reading it from a file or from standard input and writing to a file
    // or to standard output, and gives what was written.
    Bytes ciphered(const std::string& command, bool base64, const Bytes& input, bool inputStreamed,
                   bool outputStreamed) {
        const std::string inFile = (folder / "in").string();
        const std::string outFile = (folder / "out").string();
        // One test calls this many times with the same two names. Without the removal, a run that
        // wrote nothing could pass on the result of an earlier call.
        std::filesystem::remove(outFile);
        if (!inputStreamed) writeBytes(inFile, input);
        std::vector<std::string> arguments = {command, "--key-file", key};
        if (base64) arguments.push_back("--base64");
        arguments.push_back(inputStreamed ? "-" : inFile);
        arguments.push_back(outputStreamed ? "-" : outFile);
        const ProcessResult result = runCli(arguments, inputStreamed ? textOf(input) : std::string());
        // The checks here are EXPECT and not ASSERT, since ASSERT returns without a value and so
        // does not compile in a function that gives one back.
        EXPECT_EQ(result.exitCode, kSuccess) << result.errors;
        EXPECT_EQ(result.errors, "");
        // With a file as output, standard output carries just the closing message. With "-" it
        // carries the data, so a stray message there would reach the caller as extra bytes and
        // break its comparison.
        if (!outputStreamed) {
            EXPECT_EQ(result.output, "Готово\n");
            return readBytes(outFile);
        }
        return bytesOf(result.output);
    }

    // Must stay declared before the key: members are initialised in the order of declaration, and
    // the key's initialiser writes its file into this folder.
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText() + "\n");
};

TEST_F(CliStreamsTest, StandardInputAndOutputGiveExactlyTheBytesOfTheFileForm) {
    // One block, and one of several blocks that a pipe hands over in pieces.
    for (const char* fixture : {"DateTestDatabase.mdb", "nwind.mdb"}) {
        const Bytes original = readBytes(testDataPath(fixture));
        for (const bool base64 : {false, true}) {
            SCOPED_TRACE(std::string(fixture) + (base64 ? " as Base64" : " raw"));
            // The file-to-file run is the reference for the three streamed forms below. Comparing
            // separate runs this way relies on the same key and input giving the same enciphered
            // bytes each time.
            const Bytes enciphered = ciphered("encrypt-file", base64, original, false, false);
            // If enciphering changed nothing, a tool that merely copies its input would pass all
            // the comparisons that follow, so the test stops here.
            ASSERT_NE(enciphered, original);
            const struct {
                bool inputStreamed;
                bool outputStreamed;
            } forms[] = {{true, false}, {false, true}, {true, true}};
            for (const auto form : forms) {
                SCOPED_TRACE(std::string(form.inputStreamed ? "from a pipe" : "from a file") +
                             (form.outputStreamed ? " into a pipe" : " into a file"));
                EXPECT_TRUE(ciphered("encrypt-file", base64, original, form.inputStreamed, form.outputStreamed) ==
                            enciphered);
                // Deciphers the reference and not what the same form has just enciphered, so an
                // error in one direction cannot hide or cause one in the other.
                EXPECT_TRUE(ciphered("decrypt-file", base64, enciphered, form.inputStreamed, form.outputStreamed) ==
                            original);
            }
        }
    }
}

TEST_F(CliStreamsTest, AFailureSaysWhatBecameOfTheOutput) {
    const std::string kept = (folder / "kept.bin").string();
    const Bytes keptBytes = patternBytes(100);
    // This file exists before the first case, while the fresh one is never made here. So the cases
    // cover both an output that must keep its content and one that must not appear.
    writeBytes(kept, keptBytes);
    const std::string fresh = (folder / "fresh.bin").string();
    // Padding signs and a line break without a single Base64 digit: the input is not empty, yet
    // holds nothing to decode, which sets it apart from the cases with empty input below.
    const std::string noBase64Text = "==\r\n=";
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
        std::vector<std::string> says;
    } cases[] = {
        {{"decrypt-file", "--base64", "--key-file", key, "-", "-"},
         noBase64Text,
         kFailure,
         {"Не удалось расшифровать стандартный ввод на стандартный вывод: на стандартном вводе нет текста Base64.",
          "На стандартный вывод ничего не выведено."}},
        {{"decrypt-file", "--base64", "--overwrite", "--key-file", key, "-", kept},
         noBase64Text,
         kFailure,
         {"на стандартном вводе нет текста Base64", "Файл «" + kept + "» не изменён."}},
        {{"decrypt-file", "--base64", "--key-file", key, "-", fresh},
         noBase64Text,
         kFailure,
         {"Файл «" + fresh + "» не создан."}},
        {{"encrypt-file", "--key-file", key, "-", "-"}, "", kFailure, {"На стандартном вводе ничего нет"}},
        {{"encrypt-file", "--overwrite", "--key-file", key, "-", kept},
         "",
         kFailure,
         {"На стандартном вводе ничего нет"}},
        // Both cannot come from one stream.
        {{"encrypt-file", "--key-file", "-", "-", fresh},
         strongKeyText(),
         kUsage,
         {"ключ и ВХОДНОЙ_ФАЙЛ не могут оба идти со стандартного ввода"}},
    };
    for (const auto& c : cases) {
        const ProcessResult result = runCli(c.arguments, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode) << printed(result);
        // Each part has to occur somewhere in the error text; their order and whatever stands
        // between them are left open.
        for (const std::string& part : c.says) {
            EXPECT_TRUE(contains(result.errors, part)) << printed(result) << "\nlacks: " << part;
        }
        // Holds also for the cases whose output is "-": the failure has to come before the first
        // byte is written.
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(readBytes(kept), keptBytes);
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
}

TEST_F(CliStreamsTest, AReaderThatGoesAwayIsAFailureThatCannotBeTakenBack) {
    // More than a pipe holds, so that the tool still writes when the reader has gone.
    const std::string input = testDataPath("nwind.mdb").string();
    for (const char* form : {"--yes", "--base64"}) {  // raw bytes (--yes changes nothing for a pipe), and text
        const std::vector<std::string> arguments = {"encrypt-file", form, "--key-file", key, input, "-"};
        const ProcessResult result = runProcess(KESTRAVON_CLI, arguments, {}, OutputReader::GoneAtOnce);
        EXPECT_EQ(result.exitCode, kFailure) << result.errors;
        // The match ends at the opening parenthesis, so the detail that follows it is not pinned
        // down.
        EXPECT_TRUE(contains(result.errors, "на стандартный вывод: стандартный вывод не удалось записать ("))
            << result.errors;
        EXPECT_TRUE(
            contains(result.errors, "Выведенное на стандартный вывод — лишь начало результата, и его уже не вернуть"))
            << result.errors;
    }
}

TEST_F(CliStreamsTest, WithoutStandardOutputNothingIsCiphered) {
#ifdef _WIN32
    GTEST_SKIP() << "no shell here to start the tool without standard output";
#else
    // The shell closes descriptor 1 and then runs its arguments. The word "sh" after the script
    // becomes $0, so "$@" starts with the path of the tool; standard error stays open for the
    // message.
    const ProcessResult result =
        runProcess("/bin/sh", {"-c", R"("$@" >&-)", "sh", KESTRAVON_CLI, "encrypt-file", "--key-file", key,
                               testDataPath("DateTestDatabase.mdb").string(), "-"});
    EXPECT_EQ(result.exitCode, kFailure) << result.errors;
    EXPECT_TRUE(contains(result.errors, "без стандартного вывода")) << result.errors;
#endif
}

class CliStreamsOnTerminalTest : public CliStreamsTest {
protected:
    // A skip in SetUp keeps the test body from running. The base fixture does its preparation in
    // member initialisers, so overriding SetUp loses none of it.
    void SetUp() override {
        if (!kHasPseudoTerminal) GTEST_SKIP() << kNoPseudoTerminal;
    }

    const std::string input = testDataPath("DateTestDatabase.mdb").string();
};

TEST_F(CliStreamsOnTerminalTest, BytesGoToATerminalOnlyWithYes) {
    // Both cases take the key from "-", so a tool that got as far as the key would ask for it on
    // the screen; the missing prompt shows that the refusal comes earlier.
    const struct {
        std::vector<std::string> arguments;
        bool offersBase64;
    } refused[] = {
        {{"encrypt-file", "--key-file", "-", input, "-"}, true},
        {{"decrypt-file", "--base64", "--key-file", "-", input, "-"}, false},  // deciphering always gives bytes
    };
    for (const auto& c : refused) {
        // Refused before the key is asked for.
        const TerminalResult result = runCliOnTerminal(c.arguments, {});
        EXPECT_EQ(result.exitCode, kRefused) << result.screen;
        EXPECT_TRUE(contains(result.screen, "стандартный вывод — терминал")) << result.screen;
        EXPECT_TRUE(contains(result.screen, "--yes")) << result.screen;
        // Compares two truths, so the hint must be there for enciphering and must be absent for
        // deciphering.
        EXPECT_EQ(contains(result.screen, "--base64"), c.offersBase64) << result.screen;
        EXPECT_FALSE(contains(result.screen, "Введите ключ")) << result.screen;
    }

    const TerminalResult shown = runCliOnTerminal({"encrypt-file", "--yes", "--key-file", key, input, "-"}, {});
    EXPECT_EQ(shown.exitCode, kSuccess) << shown.screen;
    // A lower bound and not an exact size, because a terminal may add a CR before each LF in the
    // data.
    EXPECT_GE(shown.screen.size(), readBytes(input).size());
    EXPECT_FALSE(contains(shown.screen, "Готово"));
}

TEST_F(CliStreamsOnTerminalTest, Base64TextGoesToATerminalAsItIs) {
    const Bytes text = ciphered("encrypt-file", true, readBytes(input), false, false);
    const TerminalResult shown = runCliOnTerminal({"encrypt-file", "--base64", "--key-file", key, input, "-"}, {});
    EXPECT_EQ(shown.exitCode, kSuccess) << shown.screen;
    // The terminal shows each line break as CR LF.
    EXPECT_EQ(withoutCarriageReturns(shown.screen), withoutCarriageReturns(textOf(text)));
}

TEST_F(CliStreamsOnTerminalTest, ProgressShowsOnlyWhereTheLengthIsKnownAndTheDataDoesNotGo) {
    const std::string large = (folder / "large.bin").string();
    writeBytes(large, patternBytes(17 * 1024 * 1024));
    const std::string intoPipe = (folder / "into-pipe.bin").string();
    const std::string fromPipe = (folder / "from-pipe.bin").string();
    // Runs the tool inside a shell script, as "$@", so that one of its streams can be a pipe while
    // the others stay on the terminal.
    const auto onTerminal = [&](const std::string& shell, const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"-c", shell, "sh", KESTRAVON_CLI};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runOnTerminal("/bin/sh", all, {});
    };

    // The pipeline's exit code is that of cat, its last command. That the tool itself finished
    // shows in the progress reaching 100% and in the comparison of the two files at the end.
    const TerminalResult piped =
        onTerminal(R"("$@" | cat > ")" + intoPipe + "\"", {"encrypt-file", "--yes", "--key-file", key, large, "-"});
    EXPECT_EQ(piped.exitCode, kSuccess) << piped.screen;
    EXPECT_TRUE(contains(piped.screen, "] 100%")) << piped.screen;

    // Here the tool comes last, so the exit code is its own. Its input is a pipe of unknown
    // length, hence no progress bar, though the closing message still appears.
    const TerminalResult fromStream =
        onTerminal(R"(cat ")" + large + R"(" | "$@")", {"encrypt-file", "--key-file", key, "-", fromPipe});
    EXPECT_EQ(fromStream.exitCode, kSuccess) << fromStream.screen;
    EXPECT_FALSE(contains(fromStream.screen, "Шифрование [")) << fromStream.screen;
    EXPECT_TRUE(contains(fromStream.screen, "Готово")) << fromStream.screen;
    EXPECT_TRUE(readBytes(intoPipe) == readBytes(fromPipe));
}

}  // namespace
}  // namespace kestravon::test
