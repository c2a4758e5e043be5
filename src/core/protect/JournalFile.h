#pragma once
// The journal's place beside the database and its life there. It is written without a name (or, where
// the system makes no such files, under another name), made durable and only then given its name, so a
// journal under its own name is always complete: one that still fails its checks was damaged afterwards
// and is never applied.
//
// The database path is that of the file itself (see realFileOf), so that a command through a symbolic
// link and one through the real name meet the same journal. Every function but the names expects the
// caller to hold the exclusive lock on the database, so that no other command works with the same
// journal at the same time.
#include <optional>
#include <string>

#include "platform/File.h"
#include "protect/HeadJournal.h"

namespace kestravon {

// What the files that a command keeps beside the database are named after: the database path, or for a
// name too long to take the journal's suffixes, its shortened form (see journalPathFor). A suffix no
// longer than the journal's ones still fits.
std::string companionStemFor(const std::string& databasePath);

// "<database>.kestravon-journal", beside the database. A name too long to take the suffixes is cut, at
// a character's boundary, and followed by "~" and 16 hexadecimal digits of its SHA-256, so that the
// journal's names fit the 255 bytes that file systems allow for a name.
std::string journalPathFor(const std::string& databasePath);
// Where the journal is written before it is renamed into place, where it cannot be written without a name;
// what failures and the file-call hook call the journal until it has its name.
std::string unfinishedJournalPathFor(const std::string& databasePath);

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
