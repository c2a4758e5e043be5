#pragma once
// Running a head command the way the fault and crash tests need it: every question answered yes, the
// command's outcome or failure kept, and what the file should hold computed on a scratch copy.
#include <filesystem>
#include <optional>
#include <string>

#include "TestFiles.h"
#include "protect/HeadCommand.h"
#include "protect/HeadJournal.h"
#include "protect/RekeyCommand.h"

namespace kestravon::test {

// The key the fault and crash tests protect with, and the one to which they change it.
const std::u16string& faultTestKey();
const std::u16string& faultTestNewKey();

struct HeadCommandRun {
    std::optional<HeadCommandResult> result;  // empty when the command failed
    std::string failureText;                  // what the user read about the failure
};

// Rekey changes the key from faultTestKey() to faultTestNewKey().
HeadCommandRun runAnsweringYes(const std::string& path, HeadDirection direction);

// What the file holds after the command completes on a file of these bytes.
Bytes completedResult(const Bytes& original, HeadDirection direction);

// The journal and the unfinished journal that a command may leave beside the database.
bool anyJournalBeside(const std::string& databasePath);

// The journal that the command writes beside the file at path, which holds `original`: the file's
// identity, its original head and the sectors of the new head.
HeadJournal journalFor(const std::string& path, const Bytes& original, HeadDirection direction);
HeadJournal protectJournalFor(const std::string& path, const Bytes& original);

// Leaves the file at path (it need not exist) as the command on `original` leaves it when interrupted
// after writing the first writtenBytes bytes of the new head: the journal beside it, the head partly new.
// writtenBytes ends where a piece of the head ends (see HeadPiece), since a disk writes whole sectors.
void interruptCommandOf(const std::string& path, const Bytes& original, HeadDirection direction,
                        std::size_t writtenBytes);
void interruptProtectOf(const std::string& path, const Bytes& original, std::size_t writtenBytes);

// What the program of a run does in the fault and crash tests: it writes into the plain file in place,
// in the head and after it, as a database program would, and past the file layer (its hook sees none of
// it).
void writeAsTheProgram(const std::string& path);
// The bytes after writeAsTheProgram on a file of these bytes.
Bytes withTheProgramsWrites(Bytes bytes);

// The file at path (holding `plain` protected) as a run leaves it when it was interrupted while its program
// ran: plain, with the program's writes, and the marker beside it, which nobody holds.
void interruptRunOf(const std::string& path);

// Settles the file as the commands do after an interrupted command or run: recovery without the key, which
// settles a journal and either leaves the file protected or says that an interrupted run left it plain;
// then, if it said so, a protect with the key. What the file held when recovery said it lay plain.
std::optional<Bytes> settleAsTheCommandsDo(const std::string& path);

}  // namespace kestravon::test
