/*
 * Runs head commands with every question answered yes, and recreates on disk what an interrupted
 * command or run leaves behind. The expected bytes come from the commands themselves: a scratch
 * copy is taken through the whole command, and the journal and the partly written head are both
 * cut from that result. An interrupted run is a real one that is begun, written into and dropped.
 * Settling then goes through recovery first and, if a run was interrupted, through a protect with
 * the same fixed key.
 */
#include "HeadCommandRun.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "platform/File.h"
#include "protect/DatabaseRun.h"
#include "protect/FailureText.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadRecovery.h"
#include "protect/JournalFile.h"
#include "protect/key/DerivedKey.h"

namespace kestravon::test {

const std::u16string& faultTestKey() { return keyVector("cyrillic-exact").keyText; }

const std::u16string& faultTestNewKey() { return keyVector("ascii-units").keyText; }

// Only a HeadCommandError becomes failureText, with result left empty; any other exception goes on
// to the test.
HeadCommandRun runAnsweringYes(const std::string& path, HeadDirection direction) {
    ScriptedQuestions yes(true);
    try {
        if (direction == HeadDirection::Rekey) {
            return {.result = runRekeyCommand(path, faultTestKey(), faultTestNewKey(), yes)};
        }
        return {.result = runHeadCommand(path, DerivedKey(faultTestKey()), direction, yes)};
    } catch (const HeadCommandError& failure) {
        return {.failureText = headCommandFailureText(failure, Language::Russian)};
    }
}

// Throws unless the command completed, so that a declined or failed one never supplies the
// expected bytes. For Rekey, original must already be protected with faultTestKey().
Bytes completedResult(const Bytes& original, HeadDirection direction) {
    TemporaryFolder scratch;
    const auto path = scratch / "scratch.mdb";
    writeBytes(path, original);
    const HeadCommandRun run = runAnsweringYes(path.string(), direction);
    if (!run.result || run.result->outcome != HeadCommandResult::Outcome::Completed) {
        throw std::runtime_error("the command did not complete on a scratch copy: " + run.failureText);
    }
    return readBytes(path);
}

bool anyJournalBeside(const std::string& databasePath) {
    return std::filesystem::exists(journalPathFor(databasePath)) ||
           std::filesystem::exists(unfinishedJournalPathFor(databasePath));
}

// The file at path must exist, since its identity is read from the open file.
HeadJournal journalFor(const std::string& path, const Bytes& original, HeadDirection direction) {
    ProtectedHead newHead{};
    const Bytes completed = completedResult(original, direction);
    // Takes a whole head, so the completed file must hold at least kProtectedHeadSize bytes even
    // where the original is shorter. The original head, in contrast, stops at the end of the
    // original.
    std::copy_n(completed.begin(), kProtectedHeadSize, newHead.begin());
    const std::size_t headLength = std::min(original.size(), kProtectedHeadSize);
    return {.direction = direction,
            .originalLength = original.size(),
            .database = File::open(path, File::Access::Read).identity(),
            .originalHead = Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(headLength)),
            .newHeadPieces = pieceDigestsOf(newHead, original.size())};
}

HeadJournal protectJournalFor(const std::string& path, const Bytes& original) {
    return journalFor(path, original, HeadDirection::Protect);
}

void interruptCommandOf(const std::string& path, const Bytes& original, HeadDirection direction,
                        std::size_t writtenBytes) {
    const auto pieces = headPiecesFor(original.size());
    // Zero is allowed too: it stands for a command stopped after its journal was written but
    // before the first piece of the head.
    const bool endsAPiece =
        std::any_of(pieces.begin(), pieces.end(), [&](const HeadPiece& piece) { return piece.end == writtenBytes; });
    if (writtenBytes != 0 && !endsAPiece) {
        throw std::invalid_argument("a disk writes whole sectors, not " + std::to_string(writtenBytes) + " bytes");
    }
    // The file has to be there before the journal, which records its identity.
    writeBytes(pathFromUtf8(path), original);
    writeJournal(path, journalFor(path, original, direction));
    // This is the second run on a scratch copy, after the one inside journalFor. Both must give
    // the same bytes, or the head written here would not match the digests in the journal.
    const Bytes completed = completedResult(original, direction);
    Bytes now = original;
    // A short original grows to take the written part; the zeros added here are all overwritten by
    // the copy below.
    if (now.size() < writtenBytes) now.resize(writtenBytes);
    std::copy_n(completed.begin(), writtenBytes, now.begin());
    // Written in place, as the interrupted command did: the file keeps its identity.
    writeBytes(pathFromUtf8(path), now);
}

namespace {

struct ProgramWrite {
    std::size_t offset;
    const char* text;
};

// One write lies inside the head and one starts 40 bytes past its end, so both parts of the file
// change. The first covers bytes 200 to 217.
constexpr ProgramWrite kProgramWrites[] = {{200, "a page in the head"}, {kProtectedHeadSize + 40, "a page after it"}};

}  // namespace

void writeAsTheProgram(const std::string& path) {
    // Opening for both reading and writing keeps the contents; with out alone the file would be
    // emptied.
    std::fstream file(pathFromUtf8(path), std::ios::binary | std::ios::in | std::ios::out);
    for (const ProgramWrite& write : kProgramWrites) {
        file.seekp(static_cast<std::streamoff>(write.offset));
        file.write(write.text, static_cast<std::streamsize>(std::strlen(write.text)));
    }
    // Flushed before the check, so that an error in writing out the buffer is noticed as well.
    file.flush();
    if (!file) throw std::runtime_error("the program's writes failed");
}

Bytes withTheProgramsWrites(Bytes bytes) {
    for (const ProgramWrite& write : kProgramWrites) {
        const std::size_t length = std::strlen(write.text);
        // The second text is 15 bytes long, so a shorter file grows to kProtectedHeadSize + 55
        // bytes. The gap is filled with zeros, as it is in a file written past its end.
        if (bytes.size() < write.offset + length) bytes.resize(write.offset + length);
        std::copy_n(write.text, length, bytes.begin() + static_cast<std::ptrdiff_t>(write.offset));
    }
    return bytes;
}

void interruptRunOf(const std::string& path) {
    ScriptedQuestions yes(true);
    // This variable holds the run until the function returns, so the program's writes happen while
    // the run is still going.
    auto beginning = DatabaseRun::begin(path, DerivedKey(faultTestKey()), yes);
    if (!beginning.run) throw std::runtime_error("the run did not begin");
    writeAsTheProgram(path);
    // The run goes without finishing, as a killed one does: its marker stays, and nobody holds it.
}

std::optional<Bytes> settleAsTheCommandsDo(const std::string& path) {
    try {
        // A normal return means no interrupted run was reported, so there are no plain bytes to
        // give back.
        recoverDatabase(path);
        return std::nullopt;
    } catch (const InterruptedRunError&) {
        // Read before the protect below, which replaces the plain contents.
        const Bytes plain = readBytes(pathFromUtf8(path));
        ScriptedQuestions yes(true);
        const auto settled = protectAfterInterruptedRunOf(path, DerivedKey(faultTestKey()), yes);
        // A question counts as a failure even though it was answered yes: the run's key alone has
        // to be enough.
        if (!settled || !settled->protectedAfterRun || !yes.asked().empty()) {
            throw std::runtime_error("the protect with the run's key did not settle the interrupted run");
        }
        return plain;
    }
}

void interruptProtectOf(const std::string& path, const Bytes& original, std::size_t writtenBytes) {
    interruptCommandOf(path, original, HeadDirection::Protect, writtenBytes);
}

}  // namespace kestravon::test
