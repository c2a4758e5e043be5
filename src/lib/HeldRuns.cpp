#include "HeldRuns.h"

#include <algorithm>
#include <map>

#include "platform/File.h"

namespace kestravon::lib {
namespace {

std::mutex turn;

// By the path of the database file itself.
std::map<std::string, DatabaseRun>& runs() {
    static std::map<std::string, DatabaseRun> kept;
    return kept;
}

std::map<std::string, DatabaseRun>::iterator runOf(const std::string& path) {
    // A database that is gone is known by its path alone.
    const std::string databaseFile = realFileOf(absolutePathOf(path));
    return std::find_if(runs().begin(), runs().end(),
                        [&](const auto& kept) { return kept.first == databaseFile || sameFile(kept.first, path); });
}

}  // namespace

std::unique_lock<std::mutex> inPlaceTurn() { return std::unique_lock<std::mutex>(turn); }

void keepRun(DatabaseRun run) {
    const std::string databaseFile = run.databaseFile();
    runs().insert_or_assign(databaseFile, std::move(run));
}

bool holdsRun(const std::string& path) { return runOf(path) != runs().end(); }

std::optional<DatabaseRun> takeRun(const std::string& path) {
    const auto found = runOf(path);
    if (found == runs().end()) return std::nullopt;
    std::optional<DatabaseRun> run(std::move(found->second));
    runs().erase(found);
    return run;
}

}  // namespace kestravon::lib
