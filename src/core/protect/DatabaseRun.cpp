#include "protect/DatabaseRun.h"

#include <chrono>

#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/HeadCommand.h"
#include "protect/HeadCommandChecks.h"
#include "protect/HeadCommandError.h"
#include "protect/InterruptedRun.h"
#include "protect/JournaledHeadWrite.h"
#include "protect/OpenDatabase.h"
#include "protect/RunMarkerFile.h"

namespace kestravon {
namespace {

using Outcome = DatabaseRun::Beginning::Outcome;

// How long the database's lock is waited for when nothing beside it says that a run begins or ends just
// now: the moment in which another program takes it to begin one, before its marker shows.
constexpr std::chrono::milliseconds kMomentOfAnotherCommand{250};

// For a file that is protected as the run found it, whose marker the next command would only remove.
void removeMarkerQuietly(const std::string& databaseFile) {
    try {
        removeRunMarker(databaseFile);
    } catch (const FileError&) {
    }
}

// The marker, durable and with this program in, before the head is touched; none is left when it cannot
// be made durable.
RunPresence markRun(File& database, const RunMarker& marker) {
    try {
        return writeRunMarker(database, marker);
    } catch (const RunMarkerCreateError&) {
        removeMarkerQuietly(database.path());
        throw;
    }
}

// The database opened by `open`, which throws DatabaseLockedError while another command holds its lock,
// once that command is done: waited for until the deadline while a run begins or ends beside it, else
// only for a moment.
template <typename Open>
File onceNotLocked(const std::string& databaseFile, RunDeadline deadline, Open open) {
    const auto moment = std::chrono::steady_clock::now() + kMomentOfAnotherCommand;
    for (;;) {
        try {
            return open();
        } catch (const DatabaseLockedError&) {
            const bool aRunsStep = changingNothing([&] { return runMarkerOrUnfinishedBeside(databaseFile); });
            if (std::chrono::steady_clock::now() > (aRunsStep ? deadline : moment)) throw;
        }
        pauseForATurn();
    }
}

// The database locked for a run anew, nobody being in the run of the marker whose gate is held (or no
// marker beside it); nothing when a run began, or a marker came or went, meanwhile: then the marker is to
// be looked at again.
std::optional<File> lockedForARunAnew(const std::string& path, const std::string& databaseFile,
                                      std::optional<RunGate>& gate, RunDeadline deadline) {
    try {
        File database = onceNotLocked(databaseFile, deadline, [&] { return openDatabaseForCommand(path); });
        const bool sameMarker =
            changingNothing([&] { return gate ? gate->stillUnderItsName() : !runMarkerBeside(databaseFile); });
        if (!sameMarker) return std::nullopt;
        return database;
    } catch (const RunInProgressError&) {
        if (std::chrono::steady_clock::now() > deadline) throw;
        return std::nullopt;
    }
}

// The marker of the run that this program may join: written for this very file, by a Kestravon whose runs
// count their programs. Throws RunInProgressError for any other, or what readRunMarker throws.
RunMarker markerToJoin(File& database, const std::string& path) {
    const std::optional<RunMarker> marker = readRunMarker(database);
    if (!marker || marker->version != kSharedRunMarkerVersion || marker->database != database.identity()) {
        throw RunInProgressError(path);
    }
    return *marker;
}

// Whether the key is the run's: the database lies plain as a run keeps it, and the key enciphers its head,
// as the programs work with it, into the protected head that the run began with in a piece that they left
// alone, which no other key matches.
bool isTheRunsKey(const RunMarker& marker, File& database, const DerivedKey& key) {
    const DatabaseHead head = readDatabaseHead(database);
    if (!looksLikePlainAccessFile(head.read())) return false;
    ProtectedHead enciphered = head.bytes;
    cipherHead(enciphered, key);
    return sharesAPieceWith(marker, enciphered);
}

}  // namespace

DatabaseRun::Beginning DatabaseRun::begin(const std::string& path, const DerivedKey& key,
                                          HeadCommandQuestions& questions) {
    key.requireKey();
    const std::string databaseFile = databaseFileFor(path);
    const std::string markerPath = runMarkerPathFor(databaseFile);
    const RunDeadline deadline = runTurnDeadline();
    for (;;) {
        std::optional<RunGate> gate = changingNothing([&] { return RunGate::enter(markerPath, path, deadline); });
        if (gate && changingNothing([&] { return gate->anyoneIn(); })) return join(path, databaseFile, *gate, key);
        // Nobody is in: a run anew, once the run that nobody is in any more is settled. The gate is held
        // until then, so that nobody joins that run meanwhile.
        if (std::optional<File> database = lockedForARunAnew(path, databaseFile, gate, deadline)) {
            return beginAnew(path, *database, key, questions, gate);
        }
        if (std::chrono::steady_clock::now() > deadline) throw RunInProgressError(path);
    }
}

DatabaseRun::Beginning DatabaseRun::join(const std::string& path, const std::string& databaseFile, RunGate& gate,
                                         const DerivedKey& key) {
    return changingNothing([&] {
        File database = File::open(databaseFile, File::Access::Read);
        RunMarker marker = markerToJoin(database, path);
        if (!isTheRunsKey(marker, database, key)) throw RunKeyMismatchError(path);
        FileOwner owner = database.owner();
        return Beginning{
            .outcome = Outcome::Joined,
            .run = DatabaseRun(path, databaseFile, std::move(owner), std::move(marker), gate.join(), true)};
    });
}

DatabaseRun::Beginning DatabaseRun::beginAnew(const std::string& path, File& database, const DerivedKey& key,
                                              HeadCommandQuestions& questions, std::optional<RunGate>& settledGate) {
    // As unprotect, a run that settled a journal does only that; one that protected the file of an
    // interrupted run again goes on.
    const auto settled = settleFirst(database, path, key, RunLeftPlain::ProtectAgain, questions);
    // The marker of the run that nobody was in is settled (or kept, on a question answered no), and the
    // database's lock keeps everybody else away from here on. On Windows a file that is still open keeps
    // the name of a removed one taken, which the new marker needs.
    settledGate.reset();
    if (settled && settled->outcome == HeadCommandResult::Outcome::Declined) return {.outcome = Outcome::Declined};
    if (settled && settled->recovery) return {.outcome = Outcome::Recovered, .recovery = settled->recovery};
    const bool protectedAgain = settled && settled->protectedAfterRun;
    Asking asking(questions, path);

    const DatabaseHead original = changingNothing([&] { return readDatabaseHead(database); });
    ProtectedHead plain = original.bytes;
    cipherHead(plain, key);
    if (!unprotectConfirmed(asking, original, plain)) {
        return {.outcome = Outcome::Declined, .protectedAfterRun = protectedAgain};
    }

    RunMarker marker =
        changingNothing([&] { return runMarkerFor(database.identity(), original.fileLength, original.bytes); });
    FileOwner owner = changingNothing([&] { return database.owner(); });
    RunPresence presence = markRun(database, marker);
    const auto unmark = [&] {
        presence.leave();
        removeMarkerQuietly(database.path());
    };
    try {
        writeHeadJournaled(database, HeadDirection::Unprotect, original, plain);
    } catch (const JournalRemoveError&) {
        throw;  // the file lies plain, as the marker says
    } catch (const HeadWriteError& failure) {
        // Else the journal puts the original head back, and then the marker goes.
        if (failure.restored()) unmark();
        throw;
    } catch (...) {
        unmark();  // the head was not touched
        throw;
    }
    presence.leaveGate();  // others may join now
    // The database's own locks go with it here, and the programs may take their own.
    return {.outcome = Outcome::Started,
            .protectedAfterRun = protectedAgain,
            .run = DatabaseRun(path, database.path(), std::move(owner), std::move(marker), std::move(presence), false)};
}

void DatabaseRun::markFileInItsPlace(File& database, const DerivedKey& key) {
    const DatabaseHead plain = readDatabaseHead(database);
    ProtectedHead head = plain.bytes;
    cipherHead(head, key);
    RunMarker marker = runMarkerFor(database.identity(), plain.fileLength, head);
    // Windows replaces no file that is open: this program leaves the old marker first, its gate too, nobody
    // else being in, and the database's lock keeps every other program away until the new marker takes its
    // place, with this program in it and its gate held.
    presence_.leave();
    presence_.leaveGate();
    presence_ = writeRunMarker(database, marker);
    marker_ = std::move(marker);
}

DatabaseRun::Ending DatabaseRun::finish(const DerivedKey& key, HeadCommandQuestions& questions) {
    key.requireKey();
    // Until the new head is written, the database lies plain as the program left it.
    return changingNothing([&] {
        presence_.enterGate(runTurnDeadline());
        try {
            if (othersStillIn()) {
                presence_.leave();
                presence_.leaveGate();
                return Ending::OthersStillIn;
            }
            const Ending ending = protectAgain(key, questions);
            presence_.endTurn();
            return ending;
        } catch (...) {
            try {
                presence_.endTurn();
            } catch (const FileError&) {
                // What failed first is what the caller hears of. This program stays in by its slot, and on
                // Windows without the hold that only a started program needed, which has ended.
            }
            throw;
        }
    });
}

bool DatabaseRun::othersStillIn() {
    if (presence_.othersIn() || accessLockFileHeld(path_)) return true;
    return databaseFile_ != path_ && accessLockFileHeld(databaseFile_);
}

DatabaseRun::Ending DatabaseRun::protectAgain(const DerivedKey& key, HeadCommandQuestions& questions) {
    std::optional<File> opened;
    try {
        opened = onceNotLocked(databaseFile_, runTurnDeadline(),
                               [&] { return openDatabaseAtItsRunsEnd(path_, databaseFile_); });
    } catch (const MissingDatabaseError&) {
        presence_.leave();
        removeRunMarker(databaseFile_);
        return Ending::DatabaseGone;
    }
    File& database = *opened;
    // Anyone who may write the folder may have put a file of their own there, which may be anything.
    if (database.owner() != owner_) {
        throw ReplacedDatabaseError(databaseFile_, ReplacedDatabaseError::Reason::AnotherOwner);
    }
    const auto recovery = settleInterruptedJournal(database);
    Asking asking(questions, path_);
    const bool replaced = database.identity() != marker_.database;
    if (replaced) {
        // Another file, unless it comes protected, is asked about as protect asks before it is taken for
        // the database, and only then marked as the run's.
        if (!isProtectedUnder(marker_, database, recovery, &key) &&
            !fileCheckConfirmed(asking, readDatabaseHead(database))) {
            return Ending::Declined;
        }
        markFileInItsPlace(database, key);
    }
    const auto dropMarker = [&] {
        // Let go first: on Windows a file that is still open is only removed once it closes.
        presence_.leave();
        removeRunMarker(databaseFile_);
    };
    // The program that began the run knows what it did to its own file: one that only looks protected with
    // the key (unprotected though it looked plain) is protected again all the same. A file that a program
    // put in its place may come protected, and so may the file of a run that this program joined.
    if (isProtectedUnder(marker_, database, recovery, replaced || joined_ ? &key : nullptr)) {
        try {
            dropMarker();
        } catch (const FileError& failure) {
            throw RunMarkerRemoveError(failure);
        }
        return Ending::Protected;
    }
    return protectAfterRun(database, marker_, key, asking, dropMarker) ? Ending::Protected : Ending::Declined;
}

}  // namespace kestravon
