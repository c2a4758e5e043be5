#include "protect/DatabaseRun.h"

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

// For a file that is protected as the run found it, whose marker the next command would only remove.
void removeMarkerQuietly(const std::string& databaseFile) {
    try {
        removeRunMarker(databaseFile);
    } catch (const FileError&) {
    }
}

void closeQuietly(File& file) {
    try {
        file.close();
    } catch (const FileError&) {
    }
}

// The marker, durable and held, before the head is touched; none is left when it cannot be made durable.
File markRun(const std::string& databaseFile, const RunMarker& marker) {
    try {
        return writeRunMarker(databaseFile, marker);
    } catch (const RunMarkerCreateError&) {
        removeMarkerQuietly(databaseFile);
        throw;
    }
}

}  // namespace

DatabaseRun::Beginning DatabaseRun::begin(const std::string& path, const DerivedKey& key,
                                          HeadCommandQuestions& questions) {
    key.requireKey();
    File database = openDatabaseForCommand(path);
    // As unprotect, a run that settled a journal does only that; one that protected the file of an
    // interrupted run again goes on.
    const auto settled = settleFirst(database, path, key, RunLeftPlain::ProtectAgain, questions);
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
    File held = markRun(database.path(), marker);
    const auto unmark = [&] {
        closeQuietly(held);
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
    // The database's own locks go with it here, and the program may take its own.
    return {.outcome = Outcome::Started,
            .protectedAfterRun = protectedAgain,
            .run = DatabaseRun(path, database.path(), std::move(owner), std::move(marker), std::move(held))};
}

void DatabaseRun::markFileInItsPlace(File& database, const DerivedKey& key) {
    const DatabaseHead plain = readDatabaseHead(database);
    ProtectedHead head = plain.bytes;
    cipherHead(head, key);
    RunMarker marker = runMarkerFor(database.identity(), plain.fileLength, head);
    // Windows replaces no file that is open. The old marker stays until the new one takes its place, and
    // the database's lock keeps every other command away meanwhile.
    held_.close();
    held_ = writeRunMarker(database.path(), marker);
    marker_ = std::move(marker);
}

DatabaseRun::Ending DatabaseRun::finish(const DerivedKey& key, HeadCommandQuestions& questions) {
    key.requireKey();
    // Until the new head is written, the database lies plain as the program left it.
    return changingNothing([&] { return protectAgain(key, questions); });
}

DatabaseRun::Ending DatabaseRun::protectAgain(const DerivedKey& key, HeadCommandQuestions& questions) {
    std::optional<File> opened;
    try {
        opened = openDatabaseAtItsRunsEnd(path_, databaseFile_);
    } catch (const MissingDatabaseError&) {
        held_.close();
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
        held_.close();
        removeRunMarker(databaseFile_);
    };
    // The run knows what it did to its own file: one that only looks protected with the key (unprotected
    // though it looked plain) is protected again all the same. A file that a program put in its place may
    // come protected.
    if (isProtectedUnder(marker_, database, recovery, replaced ? &key : nullptr)) {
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
