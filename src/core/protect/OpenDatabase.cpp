#include "protect/OpenDatabase.h"

#include <cerrno>
#include <optional>

#include "platform/ServingMount.h"
#include "protect/AccessFile.h"
#include "protect/HeadCommandError.h"
#include "protect/JournalFile.h"
#include "protect/RunMarkerFile.h"

namespace kestravon {
namespace {

void refuseWhileOpenInAccess(const std::string& path, const std::string& realPath) {
    if (auto lockFile = existingAccessLockFile(path)) throw DatabaseInUseError(std::move(*lockFile));
    // When the path is no link, both names are equal and the search is already done.
    if (realPath == path) return;
    if (auto lockFile = existingAccessLockFile(realPath)) throw DatabaseInUseError(std::move(*lockFile));
}

}  // namespace

std::string databaseFileFor(const std::string& path) {
    return changingNothing([&] {
        if (path.empty()) throw NoDatabasePathError();
        if (pathKind(path) == PathKind::Missing) throw MissingDatabaseError(path, journalBeside(path));
        return realFileOf(path);
    });
}

File openDatabaseForCommand(const std::string& path) {
    const std::string realPath = databaseFileFor(path);
    return changingNothing([&] {
        // A run holds no lock on the database itself, which would keep its program from taking its own: the
        // held marker says that it goes on, before the lock files and locks of its program would.
        const auto refuseARun = [&] {
            if (runMarkerHeld(realPath)) throw RunInProgressError(path);
        };
        refuseARun();
        refuseWhileOpenInAccess(path, realPath);

        File database = File::open(realPath, File::Access::ReadWrite);
        if (!database.tryLockExclusive()) throw DatabaseLockedError(path, mountPointServing(realPath));
        // A run may have begun meanwhile and let go of the database's lock already.
        refuseARun();
        return database;
    });
}

File openDatabaseAtItsRunsEnd(const std::string& path, const std::string& databaseFile) {
    return changingNothing([&] {
        using Reason = ReplacedDatabaseError::Reason;
        if (!entryExists(databaseFile)) throw MissingDatabaseError(databaseFile, journalBeside(databaseFile));
        std::optional<File> database;
        try {
            database = File::open(databaseFile, File::Access::ReadWrite, File::Links::Refuse);
        } catch (const FileError& failure) {
            if (failure.errorCode() == ELOOP) throw ReplacedDatabaseError(databaseFile, Reason::SymbolicLink);
            if (failure.errorCode() == EISDIR || failure.errorCode() == EINVAL) {
                throw ReplacedDatabaseError(databaseFile, Reason::NotOrdinaryFile);
            }
            throw;
        }
        if (!database->tryLockExclusive()) throw DatabaseLockedError(path);
        return std::move(*database);
    });
}

}  // namespace kestravon
