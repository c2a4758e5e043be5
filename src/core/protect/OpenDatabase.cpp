#include "protect/OpenDatabase.h"

#include "protect/AccessFile.h"
#include "protect/HeadCommandError.h"

namespace kestravon {

File openDatabaseForCommand(const std::string& path) {
    if (path.empty()) throw NoDatabasePathError();
    if (pathKind(path) == PathKind::Missing) throw MissingDatabaseError(path);
    if (const auto lockFile = existingAccessLockFile(path)) throw DatabaseInUseError(*lockFile);

    File database = File::open(path, File::Access::ReadWrite);
    if (!database.tryLockExclusive()) throw DatabaseLockedError(path);
    return database;
}

}  // namespace kestravon
