#pragma once
// Every file that a command keeps beside a database, named in this one place, and what all of them share.
// There are two records: the journal of a command that changes the head (JournalFile) and the marker of
// a run (RunMarkerFile). Each is written complete and durable under its unfinished name and only then
// given its own, so that a record under its own name is always complete; what stands under that name and
// is not an ordinary file of its own, or belongs to another user, is never read as one.
//
// The database path is that of the file itself (see realFileOf), so that a command through a symbolic
// link and one through the real name meet the same records.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "platform/FileError.h"
#include "protect/HeadCommandError.h"

namespace kestravon {

enum class CompanionRecord { Journal, RunMarker };

// What the records are named after: the database path, or for a name too long to take the longest of
// the records' names, its shortened form: cut at a character's boundary and followed by "~" and 16
// hexadecimal digits of its SHA-256, so that every record's name fits the 255 bytes that file systems
// allow for a name.
std::string companionStemFor(const std::string& databasePath);

// "<database>.kestravon-journal" and "<database>.kestravon-run", beside the database.
std::string companionPathFor(CompanionRecord record, const std::string& databasePath);
// Where the record is written before it is given its name; what failures and the file-call hook call it
// until then.
std::string unfinishedCompanionPathFor(CompanionRecord record, const std::string& databasePath);

std::string journalPathFor(const std::string& databasePath);
std::string unfinishedJournalPathFor(const std::string& databasePath);

// Whether a name in the database's folder is one that the program keeps beside the database file: a
// record's, a record's unfinished one, or one of the temporary files that a replacement of the database
// writes (ReplacementFile), in any letter case, as a folder on a file server compares names (NameCase.h).
bool isCompanionName(std::string_view name, const std::string& databasePath);
std::string runMarkerPathFor(const std::string& databasePath);
std::string unfinishedRunMarkerPathFor(const std::string& databasePath);

// Only the owner may read a record as it is written: a journal holds the head the database had, which may
// be plain data. A marker, which holds nothing of the kind, is then given the database's own access rules,
// so that whoever may work with the database may join its run (RunMarkerFile).
inline constexpr unsigned kCompanionPermissions = 0600;

// Throws the record's own failure, UnusableJournalError or UnusableRunMarkerError, for what stands under
// the path.
[[noreturn]] void refuseCompanion(CompanionRecord record, const std::string& path, RecordRefusal refusal);

// A failure of the file layer that says the path is no ordinary file of its own (a symbolic link, a
// folder, a device) as the record's refusal; any other failure as it is.
[[noreturn]] void refuseOrRethrow(CompanionRecord record, const FileError& failure, const std::string& path);

// The bytes of the record beside the database, and one more when it is longer than the largest such
// record can be, which then fails the record's own checks; nothing when there is none. Refuses what is
// not an ordinary file of its own, or belongs to a user who is neither the database's owner nor the
// running user (anyone who may create files in the folder could have put it there) unless
// anotherOwnerTrusted, asked then, says that such a record can do no harm here. Throws FileError when it
// cannot be read.
std::optional<std::vector<std::uint8_t>> readCompanion(CompanionRecord record, File& database, std::size_t largestSize,
                                                       const std::function<bool()>& anotherOwnerTrusted = {});

// Writes the bytes at the start of the file and makes them durable. Throws FileError.
void writeDurably(File& file, std::span<const std::uint8_t> bytes);

// The first half of writing a record: made anew under its unfinished name, readable by its owner only
// (one left from before goes first), written whole and flushed, and given back open, ready to be named.
// Throws FileError.
File writeUnfinished(const std::string& unfinishedPath, std::span<const std::uint8_t> bytes);

// Removes what stands under the path, if anything does. Throws FileError.
void removeIfPresent(const std::string& path);

// Best effort after a failure: what stays behind is settled by the next command.
void removeQuietly(const std::string& path);

}  // namespace kestravon
