#pragma once
// The journal's place beside the database and its life there. It is written under another name, made
// durable and only then renamed into place, so a journal under its own name is always complete: one that
// still fails its checks was damaged afterwards and is never applied.
//
// Every function expects the caller to hold the exclusive lock on the database, so that no other command
// works with the same journal at the same time.
#include <optional>
#include <string>

#include "protect/HeadJournal.h"

namespace kestravon {

// "<database>.kestravon-journal", beside the database.
std::string journalPathFor(const std::string& databasePath);
// Where the journal is written before it is renamed into place.
std::string unfinishedJournalPathFor(const std::string& databasePath);

// Writes the journal durably, folder included. Throws JournalCreateError, leaving no journal behind when
// the file layer lets it remove what it began.
void writeJournal(const std::string& databasePath, const HeadJournal& journal);

// Nothing when there is no journal. Throws UnusableJournalError for one that is not exactly a journal, and
// FileError when it cannot be read.
std::optional<HeadJournal> readJournal(const std::string& databasePath);

// Removes the journal and makes that durable. Throws FileError.
void removeJournal(const std::string& databasePath);

// A journal that was never renamed into place belongs to a command that stopped before touching the
// database; it only goes. Throws FileError.
void removeUnfinishedJournal(const std::string& databasePath);

}  // namespace kestravon
