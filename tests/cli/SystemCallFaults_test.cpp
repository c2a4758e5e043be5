// System calls that the file-call hook does not stand in front of, made to fail in the real tool and in a
// real program that uses the library: a failure is never taken for an answer. A descriptor's flags that
// could not be read must not become the flags it is given (which would set O_APPEND, so that the new head
// went to the file's end while the command said it was done).
#include <gtest/gtest.h>

#include "CliRun.h"
#include "HeadCommandRun.h"
#include "SystemCallFaults.h"

namespace kestravon::test {
namespace {

// The F_GETFL calls of a command, each failing in turn (0: every one), and more than it makes.
constexpr int kFailedFlagReads[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

struct Outcome {
    bool done;
    std::string printed;
};

// The tool, and an application's in-place call of the library (done: KESTRAVON_OK).
Outcome runTool(const std::string& command, const std::string& database, const std::string& key) {
    const ProcessResult result = runCli({command, "--key-file", key, database});
    const bool saysDone = contains(result.output + result.errors, "Готово");
    EXPECT_TRUE(result.exitCode == kSuccess ? saysDone : result.exitCode == kFailure && !saysDone) << printed(result);
    return {result.exitCode == kSuccess, printed(result)};
}

Outcome runLibrary(const std::string& command, const std::string& database, const std::string& key) {
    const ProcessResult result = runProcess(KESTRAVON_LIBRARY_IN_PLACE, {command, database, key});
    return {result.exitCode == 0, "library status " + std::to_string(result.exitCode)};
}

TEST(SystemCallFaults, AFailedFlagReadNeverEndsInDoneWithTheHeadNotInPlace) {
    TemporaryFolder folder;
    const std::string key = writeKeyFile(folder, strongKeyText());
    const std::string database = (folder / "nwind.mdb").string();
    const Bytes plain = readBytes(testDataPath("nwind.mdb"));
    const Bytes protectedHead = completedResult(plain, HeadDirection::Protect);
    for (const auto& [frontEnd, run] : {std::pair{"tool", &runTool}, {"library", &runLibrary}}) {
        for (const auto& [command, before, after] :
             {std::tuple{"protect", plain, protectedHead}, std::tuple{"unprotect", protectedHead, plain}}) {
            for (const int failing : kFailedFlagReads) {
                SCOPED_TRACE(std::string(frontEnd) + " " + command + ", failing F_GETFL call " +
                             std::to_string(failing));
                writeBytes(database, before);
                Outcome outcome;
                {
                    const SystemCallFailure flagReadFails("fcntl-getfl:" + std::to_string(failing));
                    outcome = run(command, database, key);
                }
                EXPECT_EQ(readBytes(database), outcome.done ? after : before) << outcome.printed;
                EXPECT_FALSE(anyJournalBeside(database)) << outcome.printed;
            }
        }
    }
}

}  // namespace
}  // namespace kestravon::test
