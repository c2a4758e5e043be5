#include "protect/HeadCommand.h"

#include <span>

#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/JournaledHeadWrite.h"
#include "protect/OpenDatabase.h"

namespace kestravon {
namespace {

class Asking {
public:
    Asking(HeadCommandQuestions& questions, const std::string& path) : questions_(questions), path_(path) {}

    bool confirm(HeadQuestion question) {
        question.databasePath = path_;
        return questions_.confirm(question);
    }

private:
    HeadCommandQuestions& questions_;
    const std::string& path_;
};

bool protectConfirmed(Asking& asking, const DatabaseHead& original, const DerivedKey& key) {
    using Kind = HeadQuestion::Kind;
    if (!looksLikePlainAccessFile(original.read()) && !asking.confirm({.kind = Kind::ProtectUnusualFile})) return false;
    if (original.fileLength < kProtectedHeadSize &&
        !asking.confirm({.kind = Kind::ProtectShortFile, .fileLength = original.fileLength})) {
        return false;
    }
    return !key.isWeak() || asking.confirm({.kind = Kind::ProtectWithWeakKey, .ownByteUnits = key.ownByteUnits()});
}

// Unprotecting never questions the key's strength, so that files protected with old keys stay readable.
bool unprotectConfirmed(Asking& asking, const DatabaseHead& original, const ProtectedHead& result) {
    using Kind = HeadQuestion::Kind;
    if (looksLikePlainAccessFile(original.read())) return asking.confirm({.kind = Kind::UnprotectPlainFile});
    if (!looksLikePlainAccessFile(result)) return asking.confirm({.kind = Kind::UnprotectGivesUnusualFile});
    return true;
}

}  // namespace

HeadCommandResult runHeadCommand(const std::string& path, const DerivedKey& key, HeadDirection direction,
                                 HeadCommandQuestions& questions) {
    key.requireKey();
    File database = openDatabaseForCommand(path);
    if (auto report = recoverInterruptedCommand(database)) {
        return {.outcome = HeadCommandResult::Outcome::Recovered, .recovery = report};
    }

    const DatabaseHead original = changingNothing([&] { return readDatabaseHead(database); });
    ProtectedHead head = original.bytes;
    cipherHead(head, key, direction);

    Asking asking(questions, path);
    const bool confirmed = direction == HeadDirection::Protect ? protectConfirmed(asking, original, key)
                                                               : unprotectConfirmed(asking, original, head);
    if (!confirmed) return {.outcome = HeadCommandResult::Outcome::Declined};

    writeHeadJournaled(database, direction, original, head);
    return {.outcome = HeadCommandResult::Outcome::Completed};
}

}  // namespace kestravon
