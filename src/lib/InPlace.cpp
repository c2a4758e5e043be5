// Protecting, unprotecting, re-keying and recovering a database in place, as the command-line tool does and
// with the same core: its journal, locks, recovery, run marker and checks, the questions answered by flags.
#include <string>

#include "CallerKeyText.h"
#include "CommandStatus.h"
#include "FlagAnswers.h"
#include "GuardedCall.h"
#include "HeldRuns.h"
#include "Refusal.h"
#include "kestravon.h"
#include "platform/File.h"
#include "protect/DatabaseRun.h"
#include "protect/HeadCommand.h"
#include "protect/HeadCommandError.h"
#include "protect/RekeyCommand.h"
#include "protect/key/DerivedKey.h"

namespace kestravon::lib {
namespace {

std::string usablePath(const char* databasePath, unsigned flags) {
    if (databasePath == nullptr || *databasePath == '\0' || (flags & ~kEveryAnswerFlag) != 0) {
        throw Refusal(KESTRAVON_ERROR_INVALID_ARGUMENT);
    }
    return databasePath;
}

void give(const FailureDetails& details, kestravon_file_state state) {
    if (details.fileState) *details.fileState = state;
}

// This program leaves the run it is in on the database: the last one out protects the database again.
kestravon_status endRun(DatabaseRun run, const DerivedKey& key, FlagAnswers& answers, const FailureDetails& details) {
    DatabaseRun::Ending ending{};
    try {
        ending = run.finish(key, answers);
    } catch (...) {
        // The database lies plain, and this program is still in: another call may still protect it.
        if (run.isIn()) keepRun(std::move(run));
        throw;
    }
    switch (ending) {
        case DatabaseRun::Ending::Protected: give(details, KESTRAVON_FILE_PROTECTED); return KESTRAVON_OK;
        case DatabaseRun::Ending::OthersStillIn: give(details, KESTRAVON_FILE_PLAIN); return KESTRAVON_OTHERS_STILL_IN;
        case DatabaseRun::Ending::Declined: keepRun(std::move(run)); return answers.declinedStatus();
        case DatabaseRun::Ending::DatabaseGone: return KESTRAVON_ERROR_INPUT_MISSING;
    }
    return KESTRAVON_ERROR_INTERNAL;
}

kestravon_status protectInPlace(const std::string& path, const DerivedKey& key, FlagAnswers& answers,
                                const FailureDetails& details) {
    if (auto run = takeRun(path)) return endRun(std::move(*run), key, answers, details);
    const HeadCommandResult result = runHeadCommand(path, key, HeadDirection::Protect, answers);
    switch (result.outcome) {
        case HeadCommandResult::Outcome::Completed: give(details, KESTRAVON_FILE_PROTECTED); return KESTRAVON_OK;
        case HeadCommandResult::Outcome::Declined: return answers.declinedStatus();
        case HeadCommandResult::Outcome::Recovered:
            give(details, fileStateAfter(*result.recovery));
            return KESTRAVON_SETTLED_INTERRUPTED;
    }
    return KESTRAVON_ERROR_INTERNAL;
}

kestravon_status unprotectInPlace(const std::string& path, const DerivedKey& key, FlagAnswers& answers,
                                  const FailureDetails& details) {
    // This program is in a run of the database once only: its protect leaves it. The run keeps the path from
    // the root, since the program may change its current folder before it protects the database.
    if (holdsRun(path)) throw RunInProgressError(path);
    DatabaseRun::Beginning beginning = DatabaseRun::begin(absolutePathOf(path), key, answers);
    switch (beginning.outcome) {
        case DatabaseRun::Beginning::Outcome::Started:
        case DatabaseRun::Beginning::Outcome::Joined:
            keepRun(std::move(*beginning.run));
            give(details, KESTRAVON_FILE_PLAIN);
            return KESTRAVON_OK;
        case DatabaseRun::Beginning::Outcome::Declined:
            // A file that an interrupted run left plain may have been protected again before the question.
            if (beginning.protectedAfterRun) give(details, KESTRAVON_FILE_PROTECTED);
            return answers.declinedStatus();
        case DatabaseRun::Beginning::Outcome::Recovered:
            give(details, fileStateAfter(*beginning.recovery));
            return KESTRAVON_SETTLED_INTERRUPTED;
    }
    return KESTRAVON_ERROR_INTERNAL;
}

kestravon_status rekeyInPlace(const std::string& path, std::u16string_view oldKeyText, std::u16string_view newKeyText,
                              FlagAnswers& answers, const FailureDetails& details) {
    const HeadCommandResult result = runRekeyCommand(path, oldKeyText, newKeyText, answers);
    switch (result.outcome) {
        case HeadCommandResult::Outcome::Completed:
            give(details, KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY);
            return KESTRAVON_OK;
        case HeadCommandResult::Outcome::Declined: return answers.declinedStatus();
        case HeadCommandResult::Outcome::Recovered:
            give(details, fileStateAfter(*result.recovery));
            return KESTRAVON_SETTLED_INTERRUPTED;
    }
    return KESTRAVON_ERROR_INTERNAL;
}

template <class InPlace, class KeyText>
kestravon_status guardedInPlace(InPlace inPlace, const char* databasePath, unsigned flags, KeyText readKeyText,
                                kestravon_file_state* fileState, kestravon_journal_problem* journalProblem,
                                std::size_t* badPosition, int* systemError) noexcept {
    const FailureDetails details{.badPosition = badPosition,
                                 .systemError = systemError,
                                 .fileState = fileState,
                                 .journalProblem = journalProblem};
    return guardedStatus(details, [&] {
        const std::string path = usablePath(databasePath, flags);
        const DerivedKey key(readKeyText());
        key.requireKey();  // before any file is touched
        FlagAnswers answers(flags);
        const auto turn = inPlaceTurn();
        return inPlace(path, key, answers, details);
    });
}

template <class OldKeyText, class NewKeyText>
kestravon_status guardedRekey(const char* databasePath, unsigned flags, OldKeyText readOldKeyText,
                              NewKeyText readNewKeyText, kestravon_file_state* fileState,
                              kestravon_journal_problem* journalProblem, std::size_t* badPosition, int* badKey,
                              int* systemError) noexcept {
    const FailureDetails details{.badPosition = badPosition,
                                 .systemError = systemError,
                                 .badKey = badKey,
                                 .fileState = fileState,
                                 .journalProblem = journalProblem};
    return guardedStatus(details, [&] {
        const std::string path = usablePath(databasePath, flags);
        const SecretText oldKeyText = oneOfTwoKeyTexts(KESTRAVON_OLD_KEY, readOldKeyText);
        const SecretText newKeyText = oneOfTwoKeyTexts(KESTRAVON_NEW_KEY, readNewKeyText);
        FlagAnswers answers(flags);
        const auto turn = inPlaceTurn();
        return rekeyInPlace(path, oldKeyText.view(), newKeyText.view(), answers, details);
    });
}

}  // namespace
}  // namespace kestravon::lib

using namespace kestravon::lib;

extern "C" kestravon_status kestravon_protect_utf8(const char* database_path, unsigned flags, const char* key_text,
                                                   size_t key_text_length, kestravon_file_state* file_state,
                                                   kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                   int* system_error) noexcept {
    return guardedInPlace(
        protectInPlace, database_path, flags, [&] { return keyTextFromUtf8(key_text, key_text_length); }, file_state,
        journal_problem, bad_position, system_error);
}

extern "C" kestravon_status kestravon_protect_utf16(const char* database_path, unsigned flags,
                                                    const unsigned short* key_text, size_t key_text_length,
                                                    kestravon_file_state* file_state,
                                                    kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                    int* system_error) noexcept {
    return guardedInPlace(
        protectInPlace, database_path, flags, [&] { return keyTextFromUtf16(key_text, key_text_length); }, file_state,
        journal_problem, bad_position, system_error);
}

extern "C" kestravon_status kestravon_unprotect_utf8(const char* database_path, unsigned flags, const char* key_text,
                                                     size_t key_text_length, kestravon_file_state* file_state,
                                                     kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                     int* system_error) noexcept {
    return guardedInPlace(
        unprotectInPlace, database_path, flags, [&] { return keyTextFromUtf8(key_text, key_text_length); }, file_state,
        journal_problem, bad_position, system_error);
}

extern "C" kestravon_status kestravon_unprotect_utf16(const char* database_path, unsigned flags,
                                                      const unsigned short* key_text, size_t key_text_length,
                                                      kestravon_file_state* file_state,
                                                      kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                      int* system_error) noexcept {
    return guardedInPlace(
        unprotectInPlace, database_path, flags, [&] { return keyTextFromUtf16(key_text, key_text_length); }, file_state,
        journal_problem, bad_position, system_error);
}

extern "C" kestravon_status kestravon_rekey_utf8(const char* database_path, unsigned flags, const char* old_key_text,
                                                 size_t old_key_text_length, const char* new_key_text,
                                                 size_t new_key_text_length, kestravon_file_state* file_state,
                                                 kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                 int* bad_key, int* system_error) noexcept {
    return guardedRekey(
        database_path, flags, [&] { return keyTextFromUtf8(old_key_text, old_key_text_length); },
        [&] { return keyTextFromUtf8(new_key_text, new_key_text_length); }, file_state, journal_problem, bad_position,
        bad_key, system_error);
}

extern "C" kestravon_status kestravon_rekey_utf16(const char* database_path, unsigned flags,
                                                  const unsigned short* old_key_text, size_t old_key_text_length,
                                                  const unsigned short* new_key_text, size_t new_key_text_length,
                                                  kestravon_file_state* file_state,
                                                  kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                  int* bad_key, int* system_error) noexcept {
    return guardedRekey(
        database_path, flags, [&] { return keyTextFromUtf16(old_key_text, old_key_text_length); },
        [&] { return keyTextFromUtf16(new_key_text, new_key_text_length); }, file_state, journal_problem, bad_position,
        bad_key, system_error);
}

extern "C" kestravon_status kestravon_recover(const char* database_path, kestravon_file_state* file_state,
                                              kestravon_journal_problem* journal_problem, int* system_error) noexcept {
    const FailureDetails details{
        .systemError = system_error, .fileState = file_state, .journalProblem = journal_problem};
    return guardedStatus(details, [&] {
        const std::string path = usablePath(database_path, 0);
        const auto turn = inPlaceTurn();
        if (const auto report = kestravon::recoverDatabase(path)) give(details, fileStateAfter(*report));
        return KESTRAVON_OK;
    });
}
