#include "mount/MountedFolderRules.h"

#include <algorithm>
#include <cerrno>

#include "platform/File.h"
#include "platform/ReplacementFile.h"
#include "protect/JournalFile.h"
#include "protect/NameCase.h"
#include "protect/RunMarkerFile.h"

namespace kestravon {
namespace {

constexpr NameUse kServed{.kind = NameUse::Kind::Served};
constexpr NameUse kPassThrough{.kind = NameUse::Kind::PassThrough};

constexpr NameUse refused(int errorCode) { return {.kind = NameUse::Kind::Refused, .errorCode = errorCode}; }

// A name that is not there: what needs an existing file finds none, and what would make one may not.
NameUse absent(FolderOperation operation, int errorCode) {
    const bool makesIt = operation == FolderOperation::Create || operation == FolderOperation::RenameTo;
    return refused(makesIt ? errorCode : ENOENT);
}

bool isSingleName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string lastName(const std::string& path) { return path.substr(fileNameOffset(path)); }

}  // namespace

MountedFolderRules::MountedFolderRules(std::string databaseName, const std::string& databaseFile)
    : databaseName_(std::move(databaseName)), foldedFileName_(caseFolded(lastName(databaseFile))) {
    for (const std::string& path : {journalPathFor(databaseFile), unfinishedJournalPathFor(databaseFile),
                                    runMarkerPathFor(databaseFile), unfinishedRunMarkerPathFor(databaseFile)}) {
        foldedReserved_.push_back(caseFolded(lastName(path)));
    }
}

bool MountedFolderRules::isReserved(std::string_view name) const {
    const std::string folded = caseFolded(name);
    return std::find(foldedReserved_.begin(), foldedReserved_.end(), folded) != foldedReserved_.end() ||
           ReplacementFile::isTemporaryOf(folded, foldedFileName_);
}

NameUse MountedFolderRules::useOf(FolderOperation operation, std::string_view name) const {
    if (!isSingleName(name)) return absent(operation, EINVAL);
    if (name == databaseName_) {
        const bool takesItAway = operation == FolderOperation::Remove || operation == FolderOperation::RenameFrom ||
                                 operation == FolderOperation::RenameTo;
        return takesItAway ? refused(EPERM) : kServed;
    }
    if (isReserved(name)) return absent(operation, EPERM);
    return kPassThrough;
}

}  // namespace kestravon
