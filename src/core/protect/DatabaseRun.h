#pragma once
// A run: a database unprotected in place for a program that needs the plain file, and protected again
// once the program is done, with the same key.
//
// It begins as an unprotect does (the same checks, questions and recovery), except that the marker of
// the run is written durably first, beside the database, and held until the run ends (see RunMarkerFile):
// while it is held, every other command refuses the database. The run itself holds no lock on the
// database meanwhile, so that the program can open, lock and write it as it would any file.
//
// A run that is interrupted at any point leaves the file protected, or plain with the marker beside it,
// or with a journal beside it that the next command settles to one of the two (see InterruptedRun).
#include <optional>
#include <string>

#include "platform/File.h"
#include "protect/HeadQuestion.h"
#include "protect/HeadRecovery.h"
#include "protect/RunMarker.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {

class DatabaseRun {
public:
    struct Beginning;
    enum class Ending {
        Protected,     // the database is protected again and the marker gone
        Declined,      // a question was answered no: the database lies plain, still held
        DatabaseGone,  // nothing is under the database's name any more; the marker went too
    };

    // Throws what runHeadCommand throws, and RunMarkerCreateError with the file unchanged.
    static Beginning begin(const std::string& path, const DerivedKey& key, HeadCommandQuestions& questions);

    // Protects the database again with the key, which is questioned as after an interrupted run
    // (ProtectAfterRunWithUnconfirmedKey) if the file kept its identity and the key enciphers no piece of
    // its head as the run found it. Only an ordinary file under the name of the database file itself is
    // protected, never one that a symbolic link leads to, and only one of the user who owned the database
    // when the run began: anything else is ReplacedDatabaseError, with nothing enciphered and the marker
    // kept. A file that a program put in the database's place (a compacted copy) is protected too, once
    // the marker names it; one that does not look like a plain Access database, or is shorter than the
    // head, only on the answer to protect's question about it (Declined otherwise, with nothing
    // enciphered and the marker kept as it was). Throws as runHeadCommand does: the database then lies
    // plain (DatabaseFileError: as the program left it), and the marker stays held for another attempt;
    // or RunMarkerRemoveError, with the database protected again.
    Ending finish(const DerivedKey& key, HeadCommandQuestions& questions);

    // Lets the programs started from now on hold the marker too, so that the run counts as going on for
    // as long as the program lives, also when this program was killed.
    void shareWithStartedPrograms() { held_.shareWithStartedPrograms(); }

    // The database's path as it was given, and that of the file itself, beside which the marker lies.
    const std::string& path() const { return path_; }
    const std::string& databaseFile() const { return databaseFile_; }

private:
    DatabaseRun(std::string path, std::string databaseFile, FileOwner owner, RunMarker marker, File held)
        : path_(std::move(path)),
          databaseFile_(std::move(databaseFile)),
          owner_(std::move(owner)),
          marker_(std::move(marker)),
          held_(std::move(held)) {}

    // finish, once the key is known to give a key.
    Ending protectAgain(const DerivedKey& key, HeadCommandQuestions& questions);

    // Writes the marker anew for the file under the database's name now, which a program has put there.
    void markFileInItsPlace(File& database, const DerivedKey& key);

    std::string path_;
    std::string databaseFile_;  // the file itself, beside which the marker lies
    FileOwner owner_;           // the database file's owner when the run began
    RunMarker marker_;
    File held_;
};

struct DatabaseRun::Beginning {
    enum class Outcome {
        Started,    // the database lies plain for the program; `run` holds it
        Declined,   // a question was answered no; nothing was written
        Recovered,  // an interrupted command was settled instead, as the report says
    };
    Outcome outcome;
    std::optional<RecoveryReport> recovery;
    bool protectedAfterRun = false;  // an interrupted run's plain file was protected again first
    std::optional<DatabaseRun> run;
};

}  // namespace kestravon
