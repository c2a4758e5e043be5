#pragma once
// A run: a database unprotected in place for the programs that need the plain file, and protected again,
// with the same key, once the last of them is done. Several programs may be in one run at once (users
// who share a back-end database, each through kestravon-cli run or an application with the library): the
// first one in unprotects the database, each later one joins the run as it is, and only the last one out
// protects it again (see RunPresence for how they tell who is in).
//
// The first one in begins as an unprotect does (the same checks, questions and recovery), except that the
// marker of the run is written durably first, beside the database (see RunMarkerFile): while anybody is
// in, every other command refuses the database. The run itself holds no lock on the database meanwhile,
// so that the programs can open, lock and write it as they would any file.
//
// A run that is interrupted at any point leaves the file protected, or plain with the marker beside it,
// or with a journal beside it that the next command settles to one of the two (see InterruptedRun). A
// marker that nobody is in any more is settled by the next program that begins a run, which protects the
// file again first.
#include <optional>
#include <string>

#include "platform/File.h"
#include "protect/HeadQuestion.h"
#include "protect/HeadRecovery.h"
#include "protect/RunMarker.h"
#include "protect/RunPresence.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {

class DatabaseRun {
public:
    struct Beginning;
    enum class Ending {
        Protected,      // the last one out: the database is protected again and the marker gone
        OthersStillIn,  // other programs are still in the run, or Access still has the database open: it
                        // stays plain for them, and the last of them protects it
        Declined,       // a question was answered no: the database lies plain, and this program is still in
        DatabaseGone,   // nothing is under the database's name any more; the marker went too
    };

    // Joins the run that others are in, when the key is the run's: the database lies plain already and is
    // left as it is; a key that is not the run's is refused (RunKeyMismatchError), with nothing changed.
    // Else begins the run anew, after protecting the file of a run that nobody is in any more (as a
    // command given the key settles an interrupted run). Waits for the turn of others who begin or end the
    // run just now, or hold the database's lock for a moment. Throws what runHeadCommand throws,
    // RunKeyMismatchError, and RunMarkerCreateError with the file unchanged.
    static Beginning begin(const std::string& path, const DerivedKey& key, HeadCommandQuestions& questions);

    // Leaves the run: when others are still in (another program's slot held, or Access's lock file held),
    // OthersStillIn, with nothing written. The last one out protects the database again with the key,
    // which is questioned as after an interrupted run (ProtectAfterRunWithUnconfirmedKey) if the file kept
    // its identity and the key enciphers no piece of its head as the run found it. Only an ordinary file
    // under the name of the database file itself is protected, never one that a symbolic link leads to,
    // and only one of the user who owned the database when this program joined: anything else is
    // ReplacedDatabaseError, with nothing enciphered and the marker kept. A file that a program put in the
    // database's place (a compacted copy) is protected too, once the marker names it; one that does not
    // look like a plain Access database, or is shorter than the head, only on the answer to protect's
    // question about it (Declined otherwise, with nothing enciphered and the marker kept as it was). Throws
    // as runHeadCommand does: the database then lies plain (DatabaseFileError: as the program left it), and
    // this program stays in for another attempt; or, once the new head is written, RunMarkerRemoveError or
    // JournalRemoveError, with the database protected again and this program out. Only for a program
    // that is in (isIn).
    Ending finish(const DerivedKey& key, HeadCommandQuestions& questions);

    // Lets the programs started from now on keep this program's presence too, so that it counts as in for
    // as long as the program lives, also when this program was killed.
    void shareWithStartedPrograms() { presence_.shareWithStartedPrograms(); }

    // Whether this program is still in the run: until its end left it or protected the database.
    bool isIn() const { return presence_.in(); }

    // The database's path as it was given, and that of the file itself, beside which the marker lies.
    const std::string& path() const { return path_; }
    const std::string& databaseFile() const { return databaseFile_; }

private:
    DatabaseRun(std::string path, std::string databaseFile, FileOwner owner, RunMarker marker, RunPresence presence,
                bool joined)
        : path_(std::move(path)),
          databaseFile_(std::move(databaseFile)),
          owner_(std::move(owner)),
          marker_(std::move(marker)),
          presence_(std::move(presence)),
          joined_(joined) {}

    static Beginning join(const std::string& path, const std::string& databaseFile, RunGate& gate,
                          const DerivedKey& key);
    static Beginning beginAnew(const std::string& path, File& database, const DerivedKey& key,
                               HeadCommandQuestions& questions, std::optional<RunGate>& settledGate);

    // finish, with the gate held.
    bool othersStillIn();
    Ending protectAgain(const DerivedKey& key, HeadCommandQuestions& questions);

    // Writes the marker anew for the file under the database's name now, which a program has put there.
    void markFileInItsPlace(File& database, const DerivedKey& key);

    std::string path_;
    std::string databaseFile_;  // the file itself, beside which the marker lies
    FileOwner owner_;           // the database file's owner when this program came in
    RunMarker marker_;
    RunPresence presence_;
    // Joined a run that another program began: the database lay plain then, as the run's key leaves it, so
    // that one found protected with that key at the end was protected meanwhile.
    bool joined_;
};

struct DatabaseRun::Beginning {
    enum class Outcome {
        Started,    // the database lies plain for the program, which began the run
        Joined,     // the database lay plain for others' programs already, and this one joined them
        Declined,   // a question was answered no; nothing was written
        Recovered,  // an interrupted command was settled instead, as the report says
    };
    Outcome outcome;
    std::optional<RecoveryReport> recovery;
    bool protectedAfterRun = false;  // the plain file of a run that nobody was in was protected again first
    std::optional<DatabaseRun> run;
};

}  // namespace kestravon
