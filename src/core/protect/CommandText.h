#pragma once
// The questions that a protect, unprotect or re-key command asks, and its report after settling an
// interrupted command, as every front end shows them, in Russian or English. UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/MessagesLanguage.h"
#include "protect/HeadQuestion.h"
#include "protect/HeadRecovery.h"
#include "text/Phrase.h"

namespace kestravon {

// The doubt before unprotecting or mounting a file that the key would not turn into an Access database,
// which the question follows with what it asks.
inline constexpr Phrase kKeyGivesUnusualFile{
    "После расшифровки файл {} не будет похож на базу данных Access: скорее всего, ключ не тот, которым файл "
    "зашифрован.",
    "Unprotected, the file {} would not look like an Access database: most likely the key is not the one the "
    "file is protected with."};

std::string headQuestionText(const HeadQuestion& question, Language language);

// How a file shorter than the head falls short, following its name: " пуст" or " короче 65 536 байт: в нём ...".
std::string shortFileLengthText(std::uint64_t fileLength, Language language);

// Why a key with this many units that have a byte of their own in code page 1251 is weak, as a sentence
// that follows "the key is weak: ".
std::string weakKeyExplanation(std::size_t ownByteUnits, Language language);

// What settling an interrupted command did to the database.
std::string settledCommandText(const RecoveryReport& report, const std::string& databasePath, Language language);

// What a command given the key did first for a file that an interrupted run left plain.
std::string protectedAfterRunText(const std::string& databasePath, Language language);

// The same, for a command that settled an interrupted one instead of doing its own work.
std::string recoveryReportText(const RecoveryReport& report, const std::string& databasePath, Language language);

}  // namespace kestravon
