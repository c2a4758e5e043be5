// genkey: a new key on standard output, or in a new file that only its owner can read.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <set>

#include "CliRun.h"
#include "platform/Utf8.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/KeyGeneration.h"

namespace kestravon::test {
namespace {

// A generated key is the text that HexKeyToString turns back into units of the generator's own set.
void expectGeneratedKey(const std::string& line) {
    ASSERT_EQ(line.size(), 1025u) << line;
    ASSERT_EQ(line.back(), '\n');
    const std::string key = line.substr(0, 1024);
    EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
    for (std::size_t i = 0; i < key.size(); i += 2) EXPECT_NE(key.substr(i, 2), "00") << i;
    const std::set<char16_t> units(kKeyUnits.begin(), kKeyUnits.end());
    for (const char16_t unit : HexKeyToString(fromUtf8(key))) EXPECT_TRUE(units.count(unit)) << unsigned(unit);
}

TEST(CliGenKey, PrintsANewKeyEachTime) {
    const ProcessResult first = runCli({"genkey"});
    const ProcessResult second = runCli({"genkey"});
    EXPECT_EQ(first.exitCode, kSuccess) << printed(first);
    EXPECT_TRUE(first.errors.empty());
    expectGeneratedKey(first.output);
    expectGeneratedKey(second.output);
    EXPECT_NE(first.output, second.output);
}

TEST(CliGenKey, WritesTheKeyToANewFileOnlyItsOwnerCanRead) {
    TemporaryFolder folder;
    const std::string path = (folder / "new.key").string();
#ifdef _WIN32
    // Windows has no permission bits: the file takes the access rules of its folder.
    const ProcessResult result = runCli({"genkey", "-o", path});
#else
    const mode_t previousMask = ::umask(0);  // a permissive creation mask must not widen the file's permissions
    const ProcessResult result = runCli({"genkey", "-o", path});
    ::umask(previousMask);
#endif

    EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
    EXPECT_TRUE(contains(result.output, "«" + path + "»")) << result.output;
    const Bytes written = readBytes(path);
    expectGeneratedKey(std::string(written.begin(), written.end()));
#ifndef _WIN32
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
#endif
}

TEST(CliGenKey, NeverReplacesAnExistingFile) {
    TemporaryFolder folder;
    const std::string kept = "the key kept so far\n";
    const std::string path = writeKeyFile(folder, kept);
    std::vector<std::string> targets{path};
#ifndef _WIN32  // a Windows user needs a privilege to make symbolic links
    const std::string link = (folder / "link.key").string();
    std::filesystem::create_symlink(folder / "elsewhere.key", link);  // dangling: still an existing name
    targets.push_back(link);
#endif

    for (const std::string& target : targets) {
        const ProcessResult result = runCli({"genkey", "-o", target});
        EXPECT_EQ(result.exitCode, kRefused) << printed(result);
        EXPECT_TRUE(contains(result.errors, "уже существует")) << result.errors;
        EXPECT_TRUE(result.output.empty());
    }
    EXPECT_EQ(readBytes(path), Bytes(kept.begin(), kept.end()));
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere.key"));
}

TEST(CliGenKey, AFileThatCannotBeCreatedIsAFailure) {
    TemporaryFolder folder;
    const std::string path = (folder / "no-such-folder" / "new.key").string();
    const ProcessResult result = runCli({"genkey", "-o", path});
    EXPECT_EQ(result.exitCode, kFailure) << printed(result);
    EXPECT_TRUE(contains(result.errors, "Ключ не записан")) << result.errors;
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kestravon::test
