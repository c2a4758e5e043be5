#include "protect/OpenDatabase.h"

#include "platform/ServingMount.h"
#include "protect/AccessFile.h"
#include "protect/HeadCommandError.h"
#include "protect/JournalFile.h"
#include "protect/RunMarkerFile.h"

namespace kestravon {
namespace {

void refuseWhileOpenInAccess(const std::string& path, const std::string& realPath) {
    if (auto lockFile = existingAccessLockFile(path)) throw DatabaseInUseError(std::move(*lockFile));
    if (realPath == path) return;
    if (auto lockFile = existingAccessLockFile(realPath)) throw DatabaseInUseError(std::move(*lockFile));
}

enum class Runs { Refused, OwnOne };

File openDatabase(const std::string& path, Runs runs) {
    return changingNothing([&] {
        if (path.empty()) throw NoDatabasePathError();
        if (pathKind(path) == PathKind::Missing) throw MissingDatabaseError(path, journalBeside(path));
        const std::string realPath = realFileOf(path);
        // A run holds no lock on the database itself, which would keep its program from taking its own: the
        // held marker says that it goes on, before the lock files and locks of its program would.
        const auto refuseARun = [&] {
            if (runs == Runs::Refused && runMarkerHeld(realPath)) throw RunInProgressError(path);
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

}  // namespace

File openDatabaseForCommand(const std::string& path) { return openDatabase(path, Runs::Refused); }

File openDatabaseForItsRun(const std::string& path) { return openDatabase(path, Runs::OwnOne); }

}  // namespace kestravon
