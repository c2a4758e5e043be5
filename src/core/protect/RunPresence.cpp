#include "protect/RunPresence.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <thread>

#include "platform/FileError.h"
#include "protect/CompanionFiles.h"
#include "protect/HeadCommandError.h"
#include "protect/RecordBytes.h"
#include "protect/RunMarker.h"

namespace kestravon {
namespace {

constexpr std::uint64_t kEndOfSlots = kFirstRunSlot + kRunSlots;
constexpr std::chrono::seconds kMomentOfAHoldWithoutASlot{2};
constexpr std::chrono::milliseconds kPauseBetweenAskingsOfAHold{50};
constexpr std::chrono::milliseconds kPauseForATurn{5};
constexpr std::chrono::milliseconds kLongestPauseAtTheGate{80};
constexpr File::RangeLock kShared = File::RangeLock::Shared;
constexpr File::RangeLock kExclusive = File::RangeLock::Exclusive;

// Whether nobody holds a slot from `from` up to `to`, which may be none.
bool slotsUnlocked(File& marker, std::uint64_t from, std::uint64_t to) {
    return from == to || marker.rangeUnlocked(from, to - from);
}

// Nothing when no marker stands under the name.
std::optional<File> openMarkerForLocking(const std::string& markerPath) {
    try {
        return File::openForLocking(markerPath);
    } catch (const FileError& failure) {
        if (failure.errorCode() == ENOENT) return std::nullopt;
        refuseOrRethrow(CompanionRecord::RunMarker, failure, markerPath);
    }
}

// The marker held as every program in its run holds it. On Windows the holds let nobody open it for
// writing, which is how isFileHeld asks, so that a file just now opened by one who asks keeps a new hold
// out for that moment.
File holdOf(const std::string& markerPath, RunDeadline deadline) {
    for (;;) {
        try {
            return File::openHeld(markerPath);
        } catch (const FileError& failure) {
            if (failure.errorCode() != EBUSY || std::chrono::steady_clock::now() > deadline) throw;
        }
        pauseForATurn();
    }
}

// A run of an earlier Kestravon holds the whole of its marker, gate and slots too, for as long as it goes on.
bool heldByAnEarlierRun(File& marker, const std::string& markerPath) {
    std::array<std::uint8_t, 12> start{};
    if (marker.readAt(0, start) < start.size() || littleEndianAt(start, 8, 4) == kSharedRunMarkerVersion) {
        return false;
    }
    return isFileHeld(markerPath);
}

}  // namespace

RunDeadline runTurnDeadline() { return std::chrono::steady_clock::now() + kRunTurnWait; }

void pauseForATurn() { std::this_thread::sleep_for(kPauseForATurn); }

bool anyoneInTheRunOf(File& marker, const std::string& markerPath) {
    return !slotsUnlocked(marker, kFirstRunSlot, kEndOfSlots) || isFileHeld(markerPath);
}

std::optional<RunGate> RunGate::enter(const std::string& markerPath, const std::string& shownPath,
                                      RunDeadline deadline) {
    std::chrono::milliseconds pause{kPauseForATurn};
    for (;;) {
        std::optional<File> marker = openMarkerForLocking(markerPath);
        if (!marker) return std::nullopt;
        if (marker->tryLockRange(kRunGateOffset, 1, kExclusive)) {
            RunGate gate(std::move(*marker), markerPath);
            if (gate.stillUnderItsName()) return gate;
            continue;
        }
        if (heldByAnEarlierRun(*marker, markerPath)) throw RunInProgressError(shownPath);
        // Not kept open while waiting: on Windows an open file keeps the name of a removed one taken.
        marker.reset();
        if (std::chrono::steady_clock::now() > deadline) throw RunInProgressError(shownPath);
        // Every try opens the marker anew, which costs a round trip on a network folder and, under Wine, a
        // file that its server keeps open for as long as any lock on the marker is held: the longer the
        // wait, the fewer the tries.
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestPauseAtTheGate);
    }
}

bool RunGate::stillUnderItsName() {
    try {
        std::optional<File> named = File::openIfPresent(markerPath_, File::Access::Read, File::Links::Refuse);
        return named && named->identity() == file_.identity();
    } catch (const FileError&) {
        return false;  // whatever stands there now is no longer this file; the next look tells what it is
    }
}

RunPresence RunGate::join() {
    for (std::uint64_t slot = kFirstRunSlot; slot < kEndOfSlots; ++slot) {
        if (!file_.rangeUnlocked(slot, 1)) continue;
        // With the gate held the name keeps its file, and nobody else takes a slot.
        File locks = File::openForLocking(markerPath_);
        const FileIdentity identity = locks.identity();
        if (identity != file_.identity() || !locks.tryLockRange(slot, 1, kShared)) {
            throw FileError(FileOperation::Lock, markerPath_, EAGAIN);
        }
        return RunPresence(std::move(locks), identity, slot, holdOf(markerPath_, runTurnDeadline()), markerPath_);
    }
    throw FileError(FileOperation::Lock, markerPath_, ENOLCK);
}

RunPresence RunPresence::ofNewMarker(const std::string& unfinishedPath, const std::string& markerPath) {
    File gate = File::openForLocking(unfinishedPath);
    File locks = File::openForLocking(unfinishedPath);
    // Nobody else knows the new file yet, unless it was removed and made again under its name.
    if (!gate.tryLockRange(kRunGateOffset, 1, kExclusive) || !locks.tryLockRange(kFirstRunSlot, 1, kShared)) {
        throw FileError(FileOperation::Lock, unfinishedPath, EAGAIN);
    }
    // Told before the file is renamed: Wine tells the volume of a file that was renamed since it was opened
    // no more.
    const FileIdentity identity = locks.identity();
    RunPresence presence(std::move(locks), identity, kFirstRunSlot, File::openHeld(unfinishedPath), markerPath);
    presence.gate_ = std::move(gate);
    return presence;
}

void RunPresence::enterGate(RunDeadline deadline) {
    if (!in()) throw std::logic_error("a program that is out of the run has no turn at its gate");
    if (gate_) return;
    File gate = File::openForLocking(markerPath_);
    if (gate.identity() != identity_) throw FileError(FileOperation::Lock, markerPath_, ENOENT);
    while (!gate.tryLockRange(kRunGateOffset, 1, kExclusive)) {
        if (std::chrono::steady_clock::now() > deadline) throw FileError(FileOperation::Lock, markerPath_, EBUSY);
        pauseForATurn();
    }
    gate_ = std::move(gate);
}

bool RunPresence::othersIn() {
    if (!slotsUnlocked(*locks_, kFirstRunSlot, slot_) || !slotsUnlocked(*locks_, slot_ + 1, kEndOfSlots)) return true;
    hold_.reset();
    // A hold without a slot beside it is that of a program whose tool ended before it (or a run of an
    // earlier version), unless it goes within a moment: under Wine the console host that a started
    // program gets holds what the program was given, and outlives the program by that moment.
    // Asked seldom, since every asking opens the marker (see RunGate::enter).
    const auto moment = std::chrono::steady_clock::now() + kMomentOfAHoldWithoutASlot;
    while (isFileHeld(markerPath_)) {
        if (std::chrono::steady_clock::now() > moment) return true;
        std::this_thread::sleep_for(kPauseBetweenAskingsOfAHold);
    }
    return false;
}

void RunPresence::endTurn() {
    try {
        if (in() && !hold_) hold_ = holdOf(markerPath_, runTurnDeadline());
    } catch (const FileError&) {
        leaveGate();
        throw;
    }
    leaveGate();
}

void RunPresence::shareWithStartedPrograms() {
    locks_->shareLocksWithStartedPrograms();
    hold_->shareWithStartedPrograms();
}

void RunPresence::leave() {
    // The hold first, so that whoever takes the gate next finds this program out.
    hold_.reset();
    locks_.reset();
}

}  // namespace kestravon
