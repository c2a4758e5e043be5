/*
 * Supplies the command-line tests with key texts, key files, half-protected databases and shared
 * expectations about what the tool prints. The key texts come from named test vectors and are
 * turned into UTF-8, then usually pass through a key file whose path goes on the tool's command
 * line. The refusal check reads the database before and after the run, so it needs a file that
 * exists.
 */
#include "CliRun.h"

#include <gtest/gtest.h>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "platform/Utf8.h"

namespace kestravon::test {

std::string strongKeyText() { return toUtf8(keyVector("cyrillic-exact").keyText); }

std::string weakKeyText() { return toUtf8(keyVector("old-generator-style").keyText); }

std::string otherKeyText() { return toUtf8(keyVector("ascii-units").keyText); }

std::string writeKeyFile(const TemporaryFolder& folder, const std::string& bytes, const char* name) {
    const auto path = folder / name;
    writeBytes(path, Bytes(bytes.begin(), bytes.end()));
    // As genkey -o writes a key file: for its owner alone, else the tool warns that others may read it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return path.string();
}

std::string interruptedProtectOf(const TemporaryFolder& folder, const char* fixture, std::size_t writtenBytes) {
    const std::string path = folder.copyOf(fixture).string();
    // The copy's bytes are read before the call starts to change the file.
    interruptProtectOf(path, readBytes(path), writtenBytes);
    return path;
}

std::string printed(const ProcessResult& result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout: " + result.output + "\nstderr: " + result.errors;
}

// An empty part is found in any text, so an expectation with an empty phrase would check nothing.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

ProcessResult expectRefused(const std::vector<std::string>& arguments, int exitCode, const std::string& says,
                            const std::string& input) {
    // The list must not be empty and the database must come last, with options before it.
    const std::string database = arguments.back();
    const Bytes before = readBytes(database);
    const ProcessResult result = runCli(arguments, input);
    // Expectations that let the function go on, since it has to return the result and googletest's
    // ASSERT macros work only in functions returning void.
    EXPECT_EQ(result.exitCode, exitCode) << printed(result);
    EXPECT_TRUE(contains(result.errors, says)) << printed(result) << "\nlacks: " << says;
    EXPECT_TRUE(result.output.empty()) << printed(result);
    EXPECT_EQ(readBytes(database), before);
    EXPECT_FALSE(anyJournalBeside(database));
    return result;
}

std::string flowing(const std::string& help) {
    std::string text;
    for (const char character : help) {
        const bool space = character == ' ' || character == '\n';
        // Drops leading space and all but the first of a run: "a \n  b" becomes "a b". A run at
        // the very end still leaves one space.
        if (space && (text.empty() || text.back() == ' ')) continue;
        text += space ? ' ' : character;
    }
    return text;
}

}  // namespace kestravon::test
