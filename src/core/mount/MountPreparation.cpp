/*
 * Turns a path and a key into a database that is open and ready to serve, or into the outcome that
 * stopped it. The order matters: an interrupted command is settled before the head is judged,
 * since a half-changed head would answer the questions wrongly. The file and keystream used for
 * the check then move into the MountedDatabase, so what was checked is what is served.
 */
#include "mount/MountPreparation.h"

#include "platform/File.h"
#include "platform/SecretMemory.h"
#include "protect/AccessFile.h"
#include "protect/HeadCommandError.h"
#include "protect/OpenDatabase.h"
#include "protect/ProtectedHead.h"

namespace kestravon {
namespace {

// Unprotecting asks the same: whether the file is protected at all, and whether the key fits it.
bool confirmed(MountQuestions& questions, const std::string& path, File& database, const HeadKeystream& keystream) {
    ProtectedHead head{};  // zero beyond the file's end, as a command pads it
    const std::size_t length = database.readAt(0, head);
    // Only the bytes really read are judged, without the zero padding.
    if (looksLikePlainAccessFile(std::span(head).first(length))) {
        return questions.confirm({.kind = MountQuestion::Kind::PlainFile, .databasePath = path});
    }
    keystream.apply(0, head);
    const bool recognised = looksLikePlainAccessFile(head);
    // The head is deciphered by now, so it is wiped before a question that may wait long for its
    // answer.
    wipeMemory(head.data(), head.size());
    return recognised || questions.confirm({.kind = MountQuestion::Kind::GivesUnusualFile, .databasePath = path});
}

}  // namespace

MountPreparation prepareMount(const std::string& path, const DerivedKey& key, MountQuestions& questions) {
    key.requireKey();
    File database = openDatabaseForCommand(path);
    if (auto report = recoverInterruptedCommand(database)) {
        return {.outcome = MountPreparation::Outcome::Recovered, .recovery = report};
    }
    HeadKeystream keystream(key);
    if (!changingNothing([&] { return confirmed(questions, path, database, keystream); })) {
        return {.outcome = MountPreparation::Outcome::Declined};
    }

    // Taken before the file is moved from below.
    std::string databaseFile = database.path();
    return {.outcome = MountPreparation::Outcome::Ready,
            .database = std::make_unique<MountedDatabase>(std::move(database), std::move(keystream)),
            .folder = folderOf(path),
            .databaseName = path.substr(fileNameOffset(path)),
            .databaseFile = std::move(databaseFile)};
}

}  // namespace kestravon
