#pragma once
// What the mounted folder of a protected database shows: the database under its own name, served
// deciphered, and beside it every other plain file of the database's folder as it is, so that a database
// program's lock files (.ldb, .laccdb) and temporary files go where they would go beside the real file.
//
// The database can be read, written, resized and synced, and its times, mode and owner set, but not
// removed, renamed or replaced by another file, which would leave a plain file in its place or take it
// out of the served folder. The names of the database's journal stay out of sight and cannot be made, so
// that no program leaves a file that a later command would take for the journal of an interrupted one.
// A name is always a single name in the folder: the folder has no subfolders, links or parents to lead
// anywhere else.
#include <string>

#include "platform/ServedFolder.h"

namespace kestravon {

class MountedFolderRules final : public FolderRules {
public:
    // databaseFile: the database file itself, beside which its journal lies.
    MountedFolderRules(std::string databaseName, const std::string& databaseFile);

    NameUse useOf(FolderOperation operation, std::string_view name) const override;

private:
    std::string databaseName_;
    std::string journalName_;
    std::string unfinishedJournalName_;
};

}  // namespace kestravon
