#include "protect/HeadCommand.h"

#include "platform/File.h"
#include "protect/DatabaseHead.h"
#include "protect/HeadCommandChecks.h"
#include "protect/InterruptedRun.h"
#include "protect/JournaledHeadWrite.h"
#include "protect/OpenDatabase.h"

namespace kestravon {

std::optional<HeadCommandResult> settleFirst(File& database, const std::string& path, const DerivedKey& key,
                                             RunLeftPlain leftPlain, HeadCommandQuestions& questions) {
    using Outcome = HeadCommandResult::Outcome;
    const LeftByInterruptions left = settleWhatNeedsNoKey(database, &key);
    if (left.leftPlainBy && leftPlain == RunLeftPlain::Refuse) throw InterruptedRunError(path, left.recovery);
    // A command that settled a journal does only that; the next one protects a file left plain again.
    if (left.recovery) return HeadCommandResult{.outcome = Outcome::Recovered, .recovery = left.recovery};
    if (!left.leftPlainBy) return std::nullopt;
    Asking asking(questions, path);
    const bool done = protectAfterInterruptedRun(database, *left.leftPlainBy, key, asking);
    return HeadCommandResult{.outcome = done ? Outcome::Completed : Outcome::Declined, .protectedAfterRun = done};
}

HeadCommandResult runHeadCommand(const std::string& path, const DerivedKey& key, HeadDirection direction,
                                 HeadCommandQuestions& questions) {
    key.requireKey();
    File database = openDatabaseForCommand(path);
    // Unprotecting a file that a run left plain would encipher it; protecting it is what the run left undone.
    const RunLeftPlain leftPlain =
        direction == HeadDirection::Protect ? RunLeftPlain::ProtectAgain : RunLeftPlain::Refuse;
    if (auto settled = settleFirst(database, path, key, leftPlain, questions)) return *settled;

    const DatabaseHead original = changingNothing([&] { return readDatabaseHead(database); });
    ProtectedHead head = original.bytes;
    cipherHead(head, key);

    Asking asking(questions, path);
    const bool confirmed = direction == HeadDirection::Protect ? protectConfirmed(asking, original, key)
                                                               : unprotectConfirmed(asking, original, head);
    if (!confirmed) return {.outcome = HeadCommandResult::Outcome::Declined};

    writeHeadJournaled(database, direction, original, head);
    return {.outcome = HeadCommandResult::Outcome::Completed};
}

std::optional<HeadCommandResult> protectAfterInterruptedRunOf(const std::string& path, const DerivedKey& key,
                                                              HeadCommandQuestions& questions) {
    key.requireKey();
    File database = openDatabaseForCommand(path);
    return settleFirst(database, path, key, RunLeftPlain::ProtectAgain, questions);
}

}  // namespace kestravon
