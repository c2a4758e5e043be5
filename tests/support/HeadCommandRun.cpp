#include "HeadCommandRun.h"

#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "protect/FailureText.h"
#include "protect/JournalFile.h"

namespace kestravon::test {

const std::u16string& faultTestKey() { return keyVector("cyrillic-exact").keyText; }

HeadCommandRun runAnsweringYes(const std::string& path, HeadDirection direction) {
    ScriptedQuestions yes(true);
    try {
        return {.result = runHeadCommand(path, faultTestKey(), direction, yes)};
    } catch (const std::exception& failure) {
        return {.failureText = headCommandFailureText(failure)};
    }
}

Bytes completedResult(const Bytes& original, HeadDirection direction) {
    TemporaryFolder scratch;
    const auto path = scratch / "scratch.mdb";
    writeBytes(path, original);
    const HeadCommandRun run = runAnsweringYes(path.string(), direction);
    if (!run.result || run.result->outcome != HeadCommandResult::Outcome::Completed) {
        throw std::runtime_error("the command did not complete on a scratch copy: " + run.failureText);
    }
    return readBytes(path);
}

bool anyJournalBeside(const std::string& databasePath) {
    return std::filesystem::exists(journalPathFor(databasePath)) ||
           std::filesystem::exists(unfinishedJournalPathFor(databasePath));
}

}  // namespace kestravon::test
