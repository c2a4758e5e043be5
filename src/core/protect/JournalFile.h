#pragma once
// The journal's life beside the database (its names are in CompanionFiles). It is written without a name
// (or, where the system makes no such files, under its unfinished name), made durable and only then given
// its name, so a journal under its own name is always complete: one that still fails its checks was
// damaged afterwards and is never applied.
//
// Every function but journalBeside expects the caller to hold the exclusive lock on the database, so that no other
// command works with the same journal at the same time.
#include <optional>
#include <string>

#include "platform/File.h"
#include "protect/CompanionFiles.h"
#include "protect/HeadJournal.h"

namespace kestravon {

// Writes the journal durably, folder included. Throws JournalCreateError, leaving no journal behind when
// the file layer lets it remove what it began.
void writeJournal(const std::string& databasePath, const HeadJournal& journal);

// Nothing when there is no journal. Throws UnusableJournalError for one that is not exactly a journal of
// this format, is not an ordinary file of its own (a symbolic link, a folder, a device), or belongs to a
// user who is neither the database's owner nor the running user (anyone who may create files in the
// folder could have put it there); FileError when it cannot be read. Only the journal is opened: it says
// nothing yet about whether it belongs to this database (see HeadRecovery).
std::optional<HeadJournal> readJournal(File& database);

// Removes the journal. Throws FileError. The removal is not flushed: a journal that a crash brings back
// beside a completed or restored head is recognised as such and only goes again.
void removeJournal(const std::string& databasePath);

// A journal that was never renamed into place belongs to a command that stopped before touching the
// database; it only goes. Throws FileError.
void removeUnfinishedJournal(const std::string& databasePath);

// The journal's path when something stands under the journal's name beside the database; throws FileError
// when that cannot be told.
std::optional<std::string> journalBeside(const std::string& databasePath);

}  // namespace kestravon
