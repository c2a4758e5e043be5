/*
 * Carries out one protect or unprotect command. runHeadCommand checks the key, opens the database
 * and first settles any interrupted command, in which case it stops there. Otherwise it computes
 * the new head in memory, asks about whatever looks doubtful, and writes through the journal only
 * after consent.
 */
#include "protect/HeadCommand.h"

#include <span>

#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/HexKeyToString.h"
#include "protect/JournaledHeadWrite.h"
#include "protect/MissingKey.h"
#include "protect/OpenDatabase.h"
#include "protect/WeakKey.h"

namespace kestravon {
namespace {

// Adds the path to each question, so callers give just the kind and its numbers. It holds
// references and must not outlive them.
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

// Asks up to three questions in turn; the first refusal ends the command.
bool protectConfirmed(Asking& asking, const DatabaseHead& original, std::u16string_view keyText) {
    using Kind = HeadQuestion::Kind;
    if (!looksLikePlainAccessFile(original.read()) && !asking.confirm({.kind = Kind::ProtectUnusualFile})) return false;
    if (original.fileLength < kProtectedHeadSize &&
        !asking.confirm({.kind = Kind::ProtectShortFile, .fileLength = original.fileLength})) {
        return false;
    }
    const std::u16string keyString = HexKeyToString(keyText);
    return !isWeakKeyString(keyString) ||
           asking.confirm({.kind = Kind::ProtectWithWeakKey, .ownByteUnits = ownByteUnitCount(keyString)});
}

// Unprotecting never questions the key's strength, so that files protected with old keys stay readable.
bool unprotectConfirmed(Asking& asking, const DatabaseHead& original, const ProtectedHead& result) {
    using Kind = HeadQuestion::Kind;
    // Tested first, because deciphering a plain head would normally give an unusual result too,
    // and this question names the real cause.
    if (looksLikePlainAccessFile(original.read())) return asking.confirm({.kind = Kind::UnprotectPlainFile});
    if (!looksLikePlainAccessFile(result)) return asking.confirm({.kind = Kind::UnprotectGivesUnusualFile});
    return true;
}

}  // namespace

HeadCommandResult runHeadCommand(const std::string& path, std::u16string_view keyText, HeadDirection direction,
                                 HeadCommandQuestions& questions) {
    // Comes before opening, so a missing key fails without touching the file.
    requireKey(keyText);
    File database = openDatabaseForCommand(path);
    // Must precede the reading below, which could otherwise take a half-written head for the
    // original.
    if (auto report = recoverInterruptedCommand(database)) {
        return {.outcome = HeadCommandResult::Outcome::Recovered, .recovery = report};
    }

    const DatabaseHead original = readDatabaseHead(database);
    // The cipher works on a copy; the questions and the journaled write still need the original.
    ProtectedHead head = original.bytes;
    cipherHead(head, keyText, direction);

    Asking asking(questions, path);
    const bool confirmed = direction == HeadDirection::Protect ? protectConfirmed(asking, original, keyText)
                                                               : unprotectConfirmed(asking, original, head);
    if (!confirmed) return {.outcome = HeadCommandResult::Outcome::Declined};

    writeHeadJournaled(database, direction, original, head);
    return {.outcome = HeadCommandResult::Outcome::Completed};
}

}  // namespace kestravon
