#include "protect/InterruptedRun.h"

#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadWrite.h"
#include "protect/RunMarkerFile.h"

namespace kestravon {
namespace {

// Protected with this key by something that knows no marker: it does not look like a plain Access
// database, and the key makes one of it.
bool protectedSinceWith(const DatabaseHead& head, std::u16string_view keyText) {
    if (looksLikePlainAccessFile(head.read())) return false;
    ProtectedHead deciphered = head.bytes;
    cipherHead(deciphered, keyText, HeadDirection::Unprotect);
    return looksLikePlainAccessFile(deciphered);
}

}  // namespace

bool isProtectedUnder(const RunMarker& marker, File& database, const std::optional<RecoveryReport>& recovery,
                      std::optional<std::u16string_view> keyText) {
    if (marker.database != database.identity()) {
        throw UnusableRunMarkerError(runMarkerPathFor(database.path()), UnusableRunMarkerError::Reason::OtherFile);
    }
    // Beside a marker, a journal is that of the run's unprotect, its last protect, or the protect of a
    // command that settled the run.
    if (recovery) return leavesProtected(*recovery);
    const DatabaseHead head = readDatabaseHead(database);
    return isProtectedHeadOf(marker, head.bytes) || (keyText && protectedSinceWith(head, *keyText));
}

std::optional<RunMarker> markerOfPlainFile(File& database, const std::optional<RecoveryReport>& recovery,
                                           std::optional<std::u16string_view> keyText) {
    const std::string& path = database.path();
    removeUnfinishedRunMarker(path);
    auto marker = readRunMarker(database);
    if (!marker) return std::nullopt;
    if (!isProtectedUnder(*marker, database, recovery, keyText)) return marker;
    removeRunMarker(path);
    return std::nullopt;
}

RunState runStateOf(const std::string& path) {
    const std::string databaseFile = realFileOf(path);
    if (!runMarkerBeside(databaseFile)) return RunState::None;
    if (runMarkerHeld(databaseFile)) return RunState::GoesOn;
    File database = File::open(databaseFile, File::Access::Read);
    const auto marker = readRunMarker(database);
    if (!marker || isProtectedUnder(*marker, database, std::nullopt, std::nullopt)) return RunState::None;
    return RunState::LeftPlain;
}

bool protectAfterRun(File& database, const RunMarker& marker, std::u16string_view keyText, Asking& asking,
                     const std::function<void()>& dropMarker) {
    const DatabaseHead plain = readDatabaseHead(database);
    ProtectedHead head = plain.bytes;
    cipherHead(head, keyText, HeadDirection::Protect);
    if (!sharesAPieceWith(marker, head) && !asking.confirm({.kind = HeadQuestion::Kind::ProtectAfterRunWithUnconfirmedKey})) {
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

bool protectAfterInterruptedRun(File& database, const RunMarker& marker, std::u16string_view keyText, Asking& asking) {
    return protectAfterRun(database, marker, keyText, asking, [&] { removeRunMarker(database.path()); });
}

}  // namespace kestravon
