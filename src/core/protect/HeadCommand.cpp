#include "protect/HeadCommand.h"

#include <span>

#include "platform/File.h"
#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/JournalFile.h"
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

    changingNothing([&] { writeJournal(database.path(), journalOf(database, direction, original, head)); });
    writeNewHead(database, direction, original, head);
    return {.outcome = HeadCommandResult::Outcome::Completed};
}

}  // namespace kestravon
