#pragma once
// The failures of a protect, unprotect or re-key command, and of settling an interrupted one: a closed set
// (RekeyError.h has the classes of re-keying alone). Each failure has its kind and says what became of the
// database; the front ends turn it into what the user reads with a switch over the kind, which the
// compiler checks for a kind left out. A command lets no failure of the file layer out unnamed; anything
// else that escapes it (a want of memory) is no failure it foresaw, and no front end claims to know what
// became of the file then.
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/FileError.h"
#include "protect/HeadRecovery.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

// What the database holds after a failed command.
enum class DatabaseState {
    Unchanged,    // exactly what it held before the command
    JournalKept,  // perhaps part of the new head: the journal kept beside it lets the next command put the
                  // original head back
    Settled,      // a settled head (the completed result, or the original one), and a journal beside it
                  // that the next command only removes
    Recovered,    // what an interrupted command left was settled first (its journal applied and removed),
                  // and then the command stopped
};

class HeadCommandError : public std::runtime_error {
public:
    enum class Kind {
        MissingKey,         // MissingKeyError
        KeyText,            // KeyTextError
        RekeyKey,           // RekeyKeyError
        WeakNewKey,         // WeakNewKeyError
        SameKey,            // SameKeyError
        NoDatabasePath,     // NoDatabasePathError
        MissingDatabase,    // MissingDatabaseError
        DatabaseInUse,      // DatabaseInUseError
        DatabaseLocked,     // DatabaseLockedError
        UnusableJournal,    // UnusableJournalError
        TooShortToRekey,    // TooShortToRekeyError
        DatabaseFile,       // DatabaseFileError
        JournalCreate,      // JournalCreateError
        HeadWrite,          // HeadWriteError
        Recovery,           // RecoveryError
        JournalRemove,      // JournalRemoveError
        RunInProgress,      // RunInProgressError
        InterruptedRun,     // InterruptedRunError
        UnusableRunMarker,  // UnusableRunMarkerError
        RunMarkerCreate,    // RunMarkerCreateError
        RunMarkerRemove,    // RunMarkerRemoveError
        ReplacedDatabase,   // ReplacedDatabaseError
        RunKeyMismatch,     // RunKeyMismatchError
    };

    Kind kind() const { return kind_; }
    DatabaseState databaseState() const { return databaseState_; }

protected:
    HeadCommandError(Kind kind, DatabaseState databaseState, const std::string& what)
        : std::runtime_error(what), kind_(kind), databaseState_(databaseState) {}

private:
    Kind kind_;
    DatabaseState databaseState_;
};

class NoDatabasePathError : public HeadCommandError {
public:
    NoDatabasePathError()
        : HeadCommandError(Kind::NoDatabasePath, DatabaseState::Unchanged, "no database path given") {}
};

// A failure that concerns one file, named by its path. The database is unchanged.
class PathError : public HeadCommandError {
public:
    const std::string& path() const { return path_; }

protected:
    PathError(Kind kind, const std::string& what, std::string path)
        : HeadCommandError(kind, DatabaseState::Unchanged, what + ": " + path), path_(std::move(path)) {}

private:
    std::string path_;
};

// No file under the database's path. When an interrupted command left its journal there, the journal
// holds what the file's head was, and the user should hear of it.
class MissingDatabaseError : public PathError {
public:
    explicit MissingDatabaseError(std::string path, std::optional<std::string> journalPath = std::nullopt)
        : PathError(Kind::MissingDatabase, "no such database file", std::move(path)),
          journalPath_(std::move(journalPath)) {}
    const std::optional<std::string>& journalPath() const { return journalPath_; }

private:
    std::optional<std::string> journalPath_;
};

// At the end of a run, what stands under the database's name is nothing the run may protect: a symbolic
// link (never followed), something that is no ordinary file, or a file of another user than the one who
// owned the database when the run began, all of which a program that may write the folder can have put
// there. Nothing was enciphered, and the run's marker stays. The path is the database's.
class ReplacedDatabaseError : public PathError {
public:
    enum class Reason { SymbolicLink, NotOrdinaryFile, AnotherOwner };
    ReplacedDatabaseError(std::string path, Reason reason)
        : PathError(Kind::ReplacedDatabase, "the run's database was replaced", std::move(path)), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Access keeps its lock file beside the database while it has the database open. The path is the lock file's.
class DatabaseInUseError : public PathError {
public:
    explicit DatabaseInUseError(std::string lockFilePath)
        : PathError(Kind::DatabaseInUse, "the database is open in Access", std::move(lockFilePath)) {}
};

// Another process holds the exclusive lock on the database. The path is the database's.
class DatabaseLockedError : public PathError {
public:
    // mountedAt: the folder at which kestravon-cli mount serves the database, when that is who holds it.
    explicit DatabaseLockedError(std::string path, std::optional<std::string> mountedAt = std::nullopt)
        : PathError(Kind::DatabaseLocked, "another process holds the database", std::move(path)),
          mountedAt_(std::move(mountedAt)) {}

    const std::optional<std::string>& mountedAt() const { return mountedAt_; }

private:
    std::optional<std::string> mountedAt_;
};

// Why what lies beside a database under the name of a record that commands keep there (its journal, the
// marker of a run; see CompanionFiles) is not taken for that record, whichever record it is.
enum class RecordRefusal {
    Damaged,          // fails its own checks
    NotOrdinaryFile,  // a folder, a device, a FIFO ...
    SymbolicLink,     // a link, followed nowhere
    ForeignOwner,     // owned by neither the database's owner nor the running user
    OtherFile,        // written for another file: the database was replaced since, or the record copied
};

// Why a journal of this program's own making is not applied to the file beside it, beyond what refuses
// every record.
enum class JournalRefusal {
    EarlierVersion,  // a complete journal of an earlier format, which cannot prove what it applies to
    DoesNotFit,      // the database's length is not one the interrupted command can have left
    HeadChanged,     // a sector of the head is neither the original nor the new one
};

// A journal lies beside the database but is not applied to it. Either it cannot be trusted as a journal
// of this program (it fails its own checks, comes from an earlier version, is not an ordinary file of its
// own, or belongs to another user), or it was not written for the file that is there now (another file's
// identity, another length, or a head changed since in a way no interrupted write can leave it). Nothing
// was changed and the journal stays. The path is the journal's.
class UnusableJournalError : public PathError {
public:
    using Reason = std::variant<RecordRefusal, JournalRefusal>;
    UnusableJournalError(std::string journalPath, Reason reason)
        : PathError(Kind::UnusableJournal, "the journal cannot be used", std::move(journalPath)), reason_(reason) {}
    const Reason& reason() const { return reason_; }

private:
    Reason reason_;
};

// A file-layer failure with which the command stopped.
class CommandFileError : public HeadCommandError {
public:
    const FileError& cause() const { return cause_; }

protected:
    CommandFileError(Kind kind, DatabaseState databaseState, FileError cause)
        : HeadCommandError(kind, databaseState, cause.what()), cause_(std::move(cause)) {}

private:
    FileError cause_;
};

// A file call failed before anything was written: the database is unchanged. The command could not open,
// inspect, lock or read the database, look for Access's lock file, or read a journal beside it.
class DatabaseFileError : public CommandFileError {
public:
    explicit DatabaseFileError(FileError cause)
        : CommandFileError(Kind::DatabaseFile, DatabaseState::Unchanged, std::move(cause)) {}
};

// The journal could not be written beside the database, so the database was not touched.
class JournalCreateError : public CommandFileError {
public:
    explicit JournalCreateError(FileError cause)
        : CommandFileError(Kind::JournalCreate, DatabaseState::Unchanged, std::move(cause)) {}
};

// Writing the new head failed. When restored, the original head is back and the file is as it was; when
// not, the journal stays beside the database so that the next command puts the original head back.
class HeadWriteError : public CommandFileError {
public:
    HeadWriteError(FileError cause, bool restored)
        : CommandFileError(Kind::HeadWrite, restored ? DatabaseState::Unchanged : DatabaseState::JournalKept,
                           std::move(cause)) {}
    bool restored() const { return databaseState() == DatabaseState::Unchanged; }
};

// Settling an interrupted command from its journal failed part way; the journal stays for another attempt.
class RecoveryError : public CommandFileError {
public:
    explicit RecoveryError(FileError cause)
        : CommandFileError(Kind::Recovery, DatabaseState::JournalKept, std::move(cause)) {}
};

// The database holds a settled head (the completed result, or the original one), but its journal could not
// be removed; the next command only removes it.
class JournalRemoveError : public CommandFileError {
public:
    enum class Settled { Completed, Original };
    JournalRemoveError(FileError cause, HeadDirection direction, Settled settled)
        : CommandFileError(Kind::JournalRemove, DatabaseState::Settled, std::move(cause)),
          direction_(direction),
          settled_(settled) {}
    HeadDirection direction() const { return direction_; }
    Settled settled() const { return settled_; }

private:
    HeadDirection direction_;
    Settled settled_;
};

// A run keeps the database plain just now: a program started to work with it (by kestravon-cli run, or an
// application through the library) has not ended, and the database is protected again when it does. The
// path is the database's.
class RunInProgressError : public PathError {
public:
    explicit RunInProgressError(std::string path)
        : PathError(Kind::RunInProgress, "the database is unprotected for a program that still runs", std::move(path)) {
    }
};

// Other programs are in a run on the database, and the key given is not the run's: it turns no piece of the
// plain head that they work with into the protected head that the run began with (or the file does not lie
// plain as a run keeps it), so the program did not join them. The path is the database's.
class RunKeyMismatchError : public PathError {
public:
    explicit RunKeyMismatchError(std::string path)
        : PathError(Kind::RunKeyMismatch, "the key is not that of the run on the database", std::move(path)) {}
};

// The database lies plain: a run was interrupted before it could protect the database again, and only a
// command given the key protects it. When a journal beside it was settled first, what that did. The path
// is the database's.
class InterruptedRunError : public HeadCommandError {
public:
    InterruptedRunError(std::string path, std::optional<RecoveryReport> recovery)
        : HeadCommandError(Kind::InterruptedRun, recovery ? DatabaseState::Recovered : DatabaseState::Unchanged,
                           "the database lies unprotected after an interrupted run: " + path),
          path_(std::move(path)),
          recovery_(recovery) {}
    const std::string& path() const { return path_; }
    const std::optional<RecoveryReport>& recovery() const { return recovery_; }

private:
    std::string path_;
    std::optional<RecoveryReport> recovery_;
};

// The marker of a run lies beside the database but is not taken for one: it fails its own checks, is not
// an ordinary file of its own, belongs to another user, or was written for another file. Nothing was
// changed and the marker stays. The path is the marker's.
class UnusableRunMarkerError : public PathError {
public:
    using Reason = RecordRefusal;
    UnusableRunMarkerError(std::string markerPath, Reason reason)
        : PathError(Kind::UnusableRunMarker, "the marker of a run cannot be used", std::move(markerPath)),
          reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The marker of a run could not be written beside the database, so the run did not touch the database.
class RunMarkerCreateError : public CommandFileError {
public:
    explicit RunMarkerCreateError(FileError cause)
        : CommandFileError(Kind::RunMarkerCreate, DatabaseState::Unchanged, std::move(cause)) {}
};

// The database is protected again, but the marker of its run could not be removed; the journal stays
// beside it too, so that the next command knows the file to be protected and removes both.
class RunMarkerRemoveError : public CommandFileError {
public:
    explicit RunMarkerRemoveError(FileError cause)
        : CommandFileError(Kind::RunMarkerRemove, DatabaseState::Settled, std::move(cause)) {}
};

// Runs a part of a command that changes nothing, naming a failure of the file layer in it as one that
// left the database unchanged.
template <typename Step>
auto changingNothing(Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const FileError& failure) {
        throw DatabaseFileError(failure);
    }
}

}  // namespace kestravon
