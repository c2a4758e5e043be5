#include "protect/HeadCommand.h"

#include <span>

#include "platform/File.h"
#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/HexKeyToString.h"
#include "protect/JournalFile.h"
#include "protect/MissingKey.h"
#include "protect/OpenDatabase.h"
#include "protect/WeakKey.h"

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
    if (looksLikePlainAccessFile(original.read())) return asking.confirm({.kind = Kind::UnprotectPlainFile});
    if (!looksLikePlainAccessFile(result)) return asking.confirm({.kind = Kind::UnprotectGivesUnusualFile});
    return true;
}

HeadJournal journalOf(File& database, HeadDirection direction, const DatabaseHead& original,
                      const ProtectedHead& newHead) {
    const auto saved = original.read();
    return {.direction = direction,
            .originalLength = original.fileLength,
            .database = database.identity(),
            .originalHead = {saved.begin(), saved.end()},
            .newHeadPieces = pieceDigestsOf(newHead, original.fileLength)};
}

bool putBackQuietly(File& database, const DatabaseHead& original) {
    try {
        putBackOriginalHead(database, original.read(), original.fileLength);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

void removeJournalQuietly(const std::string& path) {
    try {
        removeJournal(path);
    } catch (const FileError&) {
        // The next command finds the head as it was and only removes the journal.
    }
}

void writeNewHead(File& database, HeadDirection direction, const DatabaseHead& original, const ProtectedHead& head) {
    const std::string& path = database.path();
    try {
        database.writeAt(0, head);
        database.flush();
    } catch (const FileError& failure) {
        const bool restored = putBackQuietly(database, original);
        // Without the original head back, the journal is what lets the next command put it back.
        if (restored) removeJournalQuietly(path);
        throw HeadWriteError(failure, restored);
    }
    try {
        removeJournal(path);
    } catch (const FileError& failure) {
        throw JournalRemoveError(failure, direction, JournalRemoveError::Settled::Completed);
    }
}

}  // namespace

HeadCommandResult runHeadCommand(const std::string& path, std::u16string_view keyText, HeadDirection direction,
                                 HeadCommandQuestions& questions) {
    requireKey(keyText);
    File database = openDatabaseForCommand(path);
    if (auto report = recoverInterruptedCommand(database)) {
        return {.outcome = HeadCommandResult::Outcome::Recovered, .recovery = report};
    }

    const DatabaseHead original = readDatabaseHead(database);
    ProtectedHead head = original.bytes;
    cipherHead(head, keyText, direction);

    Asking asking(questions, path);
    const bool confirmed = direction == HeadDirection::Protect ? protectConfirmed(asking, original, keyText)
                                                               : unprotectConfirmed(asking, original, head);
    if (!confirmed) return {.outcome = HeadCommandResult::Outcome::Declined};

    writeJournal(database.path(), journalOf(database, direction, original, head));
    writeNewHead(database, direction, original, head);
    return {.outcome = HeadCommandResult::Outcome::Completed};
}

}  // namespace kestravon
