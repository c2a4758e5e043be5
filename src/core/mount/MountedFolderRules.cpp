/*
 * Decides for each operation and name whether the folder serves the database, passes the call
 * through or refuses it. The checks run from the narrowest to the widest: malformed names, the
 * database, the companion names, then everything else.
 */
#include "mount/MountedFolderRules.h"

#include <cerrno>

#include "protect/CompanionFiles.h"

namespace kestravon {
namespace {

constexpr NameUse kServed{.kind = NameUse::Kind::Served};
constexpr NameUse kPassThrough{.kind = NameUse::Kind::PassThrough};

constexpr NameUse refused(int errorCode) { return {.kind = NameUse::Kind::Refused, .errorCode = errorCode}; }

// A name that is not there: what needs an existing file finds none, and what would make one may not.
NameUse absent(FolderOperation operation, int errorCode) {
    // Creating a companion name gives EPERM, for example, while removing one gives ENOENT, as if
    // it were not there.
    const bool makesIt = operation == FolderOperation::Create || operation == FolderOperation::RenameTo;
    return refused(makesIt ? errorCode : ENOENT);
}

bool isSingleName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

MountedFolderRules::MountedFolderRules(std::string databaseName, std::string databaseFile)
    : databaseName_(std::move(databaseName)), databaseFile_(std::move(databaseFile)) {}

NameUse MountedFolderRules::useOf(FolderOperation operation, std::string_view name) const {
    if (!isSingleName(name)) return absent(operation, EINVAL);
    if (name == databaseName_) {
        // RenameTo counts too, since it would put another file in the database's place.
        const bool takesItAway = operation == FolderOperation::Remove || operation == FolderOperation::RenameFrom ||
                                 operation == FolderOperation::RenameTo;
        return takesItAway ? refused(EPERM) : kServed;
    }
    // Compared with the real file, whose name may differ from databaseName_ when that is a link.
    if (isCompanionName(name, databaseFile_)) return absent(operation, EPERM);
    return kPassThrough;
}

}  // namespace kestravon
