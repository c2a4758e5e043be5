/*
 * Changes the key of a database's head in place. The keys are checked first, then the file is
 * opened and locked and any interrupted command is settled. Only after that is the head read, a
 * doubtful case put to the user, and the re-keyed head written through the journal.
 */
#include "protect/RekeyCommand.h"

#include "protect/AccessFile.h"
#include "protect/DatabaseHead.h"
#include "protect/HeadRekeying.h"
#include "protect/JournaledHeadWrite.h"
#include "protect/OpenDatabase.h"
#include "protect/RekeyError.h"

namespace kestravon {
namespace {

// As unprotecting asks before it would not give a plain Access file, since most likely the key is wrong.
bool rekeyConfirmed(HeadCommandQuestions& questions, const std::string& path, const DatabaseHead& original,
                    const HeadRekeying& rekeying) {
    using Kind = HeadQuestion::Kind;
    if (rekeying.oldKeyGivesPlainAccessFile(original.read())) return true;
    // The old key did not give a plain Access file, so the head as it stands chooses the question:
    // it either looks plain already or is unusual under this key.
    const bool plain = looksLikePlainAccessFile(original.read());
    return questions.confirm(
        {.kind = plain ? Kind::RekeyPlainFile : Kind::RekeyGivesUnusualFile, .databasePath = path});
}

}  // namespace

HeadCommandResult runRekeyCommand(const std::string& path, std::u16string_view oldKeyText,
                                  std::u16string_view newKeyText, HeadCommandQuestions& questions) {
    const HeadRekeying rekeying(oldKeyText, newKeyText);
    File database = openDatabaseForCommand(path);
    if (auto report = recoverInterruptedCommand(database)) {
        // Settling an earlier command ends this one without re-keying; the caller gets the report
        // and must run the command again to change the key.
        return {.outcome = HeadCommandResult::Outcome::Recovered, .recovery = report};
    }

    const DatabaseHead original = readDatabaseHead(database);
    if (original.fileLength < kProtectedHeadSize) throw TooShortToRekeyError(path, original.fileLength);
    if (!rekeyConfirmed(questions, path, original, rekeying)) return {.outcome = HeadCommandResult::Outcome::Declined};

    // The copy is re-keyed because the journal needs the original bytes unchanged.
    ProtectedHead head = original.bytes;
    rekeying.rekey(head);
    writeHeadJournaled(database, HeadDirection::Rekey, original, head);
    return {.outcome = HeadCommandResult::Outcome::Completed};
}

}  // namespace kestravon
