#pragma once
// Who is in a run. Every program that works with the plain database of a run (each kestravon-cli run, each
// application between its kestravon_unprotect_* and kestravon_protect_*) holds a shared lock on a slot of
// its own in the marker's file, far beyond the marker's bytes, for as long as it is in. The system drops a
// lock when its process ends, however it ends, and a file server when the computer that took it goes
// away, so that nothing of it can go stale: no process id, host name or time is kept. A marker whose slots
// nobody holds is one of a run that nobody is in any more.
//
// Joining and leaving take turns at the marker's gate, an exclusive lock on one byte before the slots,
// held for the short step of deciding and doing only. Whoever holds it knows that nobody joins or leaves
// meanwhile (a program that ends only lets go), so that "nobody else is in" stays true until it has
// protected the database and removed the marker, and "somebody is in" until it has joined. A marker is
// born with its gate and its first program's slot held, before it gets its name; it goes only with its
// gate held, or with nobody in and the database's lock held; and whoever waited for the gate of a marker
// that went or was replaced meanwhile finds so and looks again.
//
// On Windows, where a lock ends with the process that took it, every program in also holds the marker by
// its sharing (File::openHeld), which a program that `run` started keeps after the tool has gone, as it
// keeps the slot's lock itself on POSIX systems; isFileHeld tells that hold, and the one by which a run
// of an earlier Kestravon holds its marker (a flock on POSIX systems).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/File.h"

namespace kestravon {

// Where the locks lie in the marker's file, far beyond its bytes.
inline constexpr std::uint64_t kRunGateOffset = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kFirstRunSlot = kRunGateOffset + 1;
inline constexpr std::uint64_t kRunSlots = 4096;

// How long a program waits for its turn at the gate before it gives up. A turn lasts as long as a run
// takes to begin or to end, with the questions asked meanwhile.
inline constexpr std::chrono::seconds kRunTurnWait{30};
using RunDeadline = std::chrono::steady_clock::time_point;
RunDeadline runTurnDeadline();
// A short pause between two tries of a lock that another program holds for a moment.
void pauseForATurn();

// Whether anybody is in the run of the marker, open here: a slot is held, or the marker is held as a whole.
// Throws FileError.
bool anyoneInTheRunOf(File& marker, const std::string& markerPath);

class RunPresence;

// The gate of the marker under its name, held.
class RunGate {
public:
    // The gate of the marker that stands under its name now, once this program holds it, waited for until
    // the deadline; nothing when no marker is there. Throws RunInProgressError for the database under
    // shownPath when the wait is over, or at once for a marker of an earlier Kestravon that its run holds;
    // UnusableRunMarkerError for what is no ordinary file of its own; FileError.
    static std::optional<RunGate> enter(const std::string& markerPath, const std::string& shownPath,
                                        RunDeadline deadline);

    // Whether anybody is in the run. Throws FileError.
    bool anyoneIn() { return anyoneInTheRunOf(file_, markerPath_); }
    // Whether the marker under its name is still the file whose gate this holds: a command that protected
    // the database of a run that nobody was in may have removed it meanwhile.
    bool stillUnderItsName();
    // This program's presence in the run, in a free slot. Throws FileError (ENOLCK when every slot is held).
    RunPresence join();

private:
    RunGate(File file, std::string markerPath) : file_(std::move(file)), markerPath_(std::move(markerPath)) {}

    File file_;
    std::string markerPath_;
};

// A program's presence in a run: its slot held, and on Windows the marker by its sharing.
class RunPresence {
public:
    // The first program's presence in the marker that is written under its unfinished name and about to
    // be given its own, with the gate held. Throws FileError.
    static RunPresence ofNewMarker(const std::string& unfinishedPath, const std::string& markerPath);

    // The gate of the marker that this program is in, waited for until the deadline. Throws FileError: EBUSY
    // when the wait is over, ENOENT when the marker under its name is not the one this program is in (it
    // was removed or replaced by hand).
    void enterGate(RunDeadline deadline);
    // Lets the gate go. The gate's file is closed for that, which nothing can keep from letting go.
    void leaveGate() { gate_.reset(); }
    // With the gate held, for a program that is about to leave: whether anybody else is in. Lets go of this
    // presence's own hold of the marker first, to tell the others' hold from it; endTurn takes it back.
    // Throws FileError.
    bool othersIn();
    // Ends this program's turn at the gate: one that stays in after all (its end failed, or was declined)
    // takes its hold back first. Throws FileError, with the gate left all the same.
    void endTurn();
    // Lets the programs started from now on keep this presence for as long as they live.
    void shareWithStartedPrograms();
    // Lets go of the slot and the hold: the program is out (the gate, if held, stays held). Their files are
    // closed for that, and nothing was written through them that their closing could lose.
    void leave();
    bool in() const { return locks_.has_value(); }

private:
    friend class RunGate;
    RunPresence(File locks, FileIdentity identity, std::uint64_t slot, File hold, std::string markerPath)
        : locks_(std::move(locks)),
          identity_(identity),
          slot_(slot),
          hold_(std::move(hold)),
          markerPath_(std::move(markerPath)) {}

    std::optional<File> locks_;  // the slot's lock
    FileIdentity identity_;      // of the marker this program is in
    std::uint64_t slot_;
    std::optional<File> hold_;
    std::optional<File> gate_;  // for a turn at the gate
    std::string markerPath_;
};

}  // namespace kestravon
