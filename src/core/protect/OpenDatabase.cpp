#include "protect/OpenDatabase.h"

#include "protect/AccessFile.h"
#include "protect/HeadCommandError.h"
#include "protect/JournalFile.h"

namespace kestravon {
namespace {

void refuseWhileOpenInAccess(const std::string& path, const std::string& realPath) {
    if (auto lockFile = existingAccessLockFile(path)) throw DatabaseInUseError(std::move(*lockFile));
    if (realPath == path) return;
    if (auto lockFile = existingAccessLockFile(realPath)) throw DatabaseInUseError(std::move(*lockFile));
}

}  // namespace

File openDatabaseForCommand(const std::string& path) {
    return changingNothing([&] {
        if (path.empty()) throw NoDatabasePathError();
        if (pathKind(path) == PathKind::Missing) throw MissingDatabaseError(path, journalBeside(path));
        const std::string realPath = realFileOf(path);
        refuseWhileOpenInAccess(path, realPath);

        File database = File::open(realPath, File::Access::ReadWrite);
        if (!database.tryLockExclusive()) throw DatabaseLockedError(path);
        return database;
    });
}

}  // namespace kestravon
