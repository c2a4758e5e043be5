#pragma once
// What tells a plain Microsoft Access database from anything else, and where Access marks one as open.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kestravon {

// Whether the bytes start as a plain Access database does: 00 01 00 00 and then "Standard Jet DB"
// (Jet 3 and Jet 4, .mdb) or "Standard ACE DB" (.accdb). A protected head almost never does.
bool looksLikePlainAccessFile(std::span<const std::uint8_t> head);

// The database engine that wrote a plain Access file: Jet 3 (Access 97), Jet 4 (Access 2000 to 2003) or
// ACE (Access 2007 and later), told by the engine name and the version byte at offset 0x14.
enum class AccessFormat { Jet3, Jet4, Ace };

// The format of bytes that look like a plain Access database, and nothing for any other bytes.
std::optional<AccessFormat> plainAccessFormat(std::span<const std::uint8_t> head);

// The lock file that Access keeps beside an open database (.ldb for .mdb and .mde, .laccdb for .accdb and
// .accde), when one is there; nothing for a database without such a file or with another extension.
// Names are compared without regard to letter case (Latin and Cyrillic), as Windows compares them:
// Access on another computer may have opened "DB.mdb" as "db.MDB" through a file server and named its
// lock file after that. In a folder that may be entered but not read, only the database's own spelling
// and the extension in capitals are looked for. Throws FileError when the folder cannot be read for
// another reason, which says nothing either way.
std::optional<std::string> existingAccessLockFile(const std::string& databasePath);

// Whether Access has the database open still, as its lock file tells: the lock file is there, and a program
// holds a lock on a part of it (Access locks one for each user who has the database open) or keeps it from
// being opened for that; one that nobody holds was left behind by an Access that ended without removing it.
// A lock file that this user may not open for writing, to tell, counts as held. Throws FileError as
// existingAccessLockFile does, and when the lock file cannot be opened for another reason.
bool accessLockFileHeld(const std::string& databasePath);

}  // namespace kestravon
