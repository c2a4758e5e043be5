#pragma once
// What the mounted folder of a protected database shows: the database under its own name, served
// deciphered, and beside it every other plain file of the database's folder as it is, so that a database
// program's lock files (.ldb, .laccdb) and temporary files go where they would go beside the real file.
//
// The database can be read, written, resized and synced, and its times, mode and owner set, but not
// removed, renamed or replaced by another file, which would leave a plain file in its place or take it
// out of the served folder. Every name that the program keeps beside the database file (its journal, the
// marker of a run, their unfinished names, the temporary files of its replacement) stays out of sight and
// cannot be made, in any letter case (a folder on a file server compares names without it), so that no
// program leaves a file that a later command would take for one of its own.
// A name is always a single name in the folder: the folder has no subfolders, links or parents to lead
// anywhere else.
#include <string>

#include "platform/ServedFolder.h"

namespace kestravon {

class MountedFolderRules final : public FolderRules {
public:
    // databaseFile: the database file itself, beside which the names that the program keeps lie.
    MountedFolderRules(std::string databaseName, std::string databaseFile);

    NameUse useOf(FolderOperation operation, std::string_view name) const override;

private:
    std::string databaseName_;
    std::string databaseFile_;
};

}  // namespace kestravon
