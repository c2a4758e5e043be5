#pragma once
// What a run that was interrupted (its tool killed, the computer stopped) left beside the database, and
// the rules by which every command treats it, so that every front end obeys them: the marker of the run,
// which nobody holds any more, and the file, which may lie plain.
//
// After the journal is settled, the file is one of two things. It is protected when the journal says so
// (an interrupted protect finished, or an interrupted unprotect undone), when its head is still the
// protected one the run began with, or, with the key at hand, when that key turns it into a plain Access
// database while it does not look like one itself (it was protected again by other means). Otherwise
// it lies plain, as the run left it: only a command given the key protects it again; every other one
// refuses, saying so.
#include <functional>
#include <optional>
#include <string>

#include "platform/File.h"
#include "protect/HeadCommandChecks.h"
#include "protect/HeadRecovery.h"
#include "protect/RunMarker.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {

// Whether the database is protected under the run whose marker this is, once its journal was settled
// (recovery, when that did something: then nothing is read). key is the command's key, or null without one.
bool isProtectedUnder(const RunMarker& marker, File& database, const std::optional<RecoveryReport>& recovery,
                      const DerivedKey* key);

// What an interrupted command and an interrupted run left, settled as far as no key is needed: the
// journal, and a marker beside a protected file, which only goes. The marker of the run that left the file
// plain stays, for a command with the key. The marker is read and checked before the journal is settled,
// and nothing that can fail comes after that, so that every failure says truly what became of the file.
struct LeftByInterruptions {
    std::optional<RecoveryReport> recovery;
    std::optional<RunMarker> leftPlainBy;
};
// key is the command's key, or null without one. Throws UnusableRunMarkerError (a marker written for another
// file included), DatabaseFileError, or what settleInterruptedJournal throws.
LeftByInterruptions settleWhatNeedsNoKey(File& database, const DerivedKey* key);

// Protects again, with the key given now, the plain database of the run whose marker this is. A key that
// enciphers no piece of the head as the run began with it is asked about first
// (ProtectAfterRunWithUnconfirmedKey): false when the answer is no, with nothing written. dropMarker runs
// once the new head is on the disk and must remove the marker (durably), before the journal goes.
// Throws as writeHeadJournaled does, and RunMarkerRemoveError when the marker cannot go.
bool protectAfterRun(File& database, const RunMarker& marker, const DerivedKey& key, Asking& asking,
                     const std::function<void()>& dropMarker);

// The same for the marker beside the database, which it removes.
bool protectAfterInterruptedRun(File& database, const RunMarker& marker, const DerivedKey& key, Asking& asking);

// What a run left beside a database, for a command that only reads it and changes nothing (check
// without a key): a marker beside a file that is protected as the run found it counts as none.
enum class RunState { None, GoesOn, LeftPlain };
// Throws UnusableRunMarkerError or DatabaseFileError.
RunState runStateOf(const std::string& path);

}  // namespace kestravon
