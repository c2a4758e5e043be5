#include "protect/InterruptedRun.h"

#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/HeadCommandError.h"
#include "protect/JournaledHeadWrite.h"
#include "protect/RunMarkerFile.h"

namespace kestravon {
namespace {

// Protected with this key by something that knows no marker: it does not look like a plain Access
// database, and the key makes one of it.
bool protectedSinceWith(const DatabaseHead& head, const DerivedKey& key) {
    if (looksLikePlainAccessFile(head.read())) return false;
    ProtectedHead deciphered = head.bytes;
    cipherHead(deciphered, key);
    return looksLikePlainAccessFile(deciphered);
}

// The marker, its trust checked, and written for this very file.
std::optional<RunMarker> checkedRunMarkerOf(File& database) {
    auto marker = readRunMarker(database);
    if (marker && marker->database != database.identity()) {
        throw UnusableRunMarkerError(runMarkerPathFor(database.path()), RecordRefusal::OtherFile);
    }
    return marker;
}

void removeLeftOverMarker(const std::string& databasePath) {
    try {
        removeRunMarker(databasePath);
    } catch (const FileError&) {
        // It stays beside a protected file, where the next command finds it so again.
    }
}

// Before anything is changed: the marker, checked as every command checks it; one that was never renamed
// into place only goes.
std::optional<RunMarker> runMarkerOf(File& database) {
    return changingNothing([&] {
        removeUnfinishedRunMarker(database.path());
        return checkedRunMarkerOf(database);
    });
}

}  // namespace

bool isProtectedUnder(const RunMarker& marker, File& database, const std::optional<RecoveryReport>& recovery,
                      const DerivedKey* key) {
    // Beside a marker, a journal is that of the run's unprotect, its last protect, or the protect of a
    // command that settled the run.
    if (recovery) return leavesProtected(*recovery);
    const DatabaseHead head = changingNothing([&] { return readDatabaseHead(database); });
    return isProtectedHeadOf(marker, head.bytes) || (key && protectedSinceWith(head, *key));
}

LeftByInterruptions settleWhatNeedsNoKey(File& database, const DerivedKey* key) {
    auto marker = runMarkerOf(database);
    LeftByInterruptions left{.recovery = settleInterruptedJournal(database)};
    if (!marker) return left;
    if (isProtectedUnder(*marker, database, left.recovery, key)) {
        removeLeftOverMarker(database.path());
    } else {
        left.leftPlainBy = std::move(marker);
    }
    return left;
}

RunState runStateOf(const std::string& path) {
    return changingNothing([&] {
        const std::string databaseFile = realFileOf(path);
        if (!runMarkerBeside(databaseFile)) return RunState::None;
        if (runMarkerHeld(databaseFile)) return RunState::GoesOn;
        File database = File::open(databaseFile, File::Access::Read);
        const auto marker = checkedRunMarkerOf(database);
        if (!marker || isProtectedUnder(*marker, database, std::nullopt, nullptr)) return RunState::None;
        return RunState::LeftPlain;
    });
}

bool protectAfterRun(File& database, const RunMarker& marker, const DerivedKey& key, Asking& asking,
                     const std::function<void()>& dropMarker) {
    const DatabaseHead plain = changingNothing([&] { return readDatabaseHead(database); });
    ProtectedHead head = plain.bytes;
    cipherHead(head, key);
    if (!sharesAPieceWith(marker, head) &&
        !asking.confirm({.kind = HeadQuestion::Kind::ProtectAfterRunWithUnconfirmedKey})) {
        return false;
    }
    writeHeadJournaled(database, HeadDirection::Protect, plain, head, [&] {
        try {
            dropMarker();
        } catch (const FileError& failure) {
            throw RunMarkerRemoveError(failure);
        }
    });
    return true;
}

bool protectAfterInterruptedRun(File& database, const RunMarker& marker, const DerivedKey& key, Asking& asking) {
    return protectAfterRun(database, marker, key, asking, [&] { removeRunMarker(database.path()); });
}

}  // namespace kestravon
