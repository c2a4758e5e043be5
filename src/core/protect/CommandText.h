#pragma once
// The Russian questions that a protect or unprotect command asks, and its report after settling an
// interrupted command, as every front end shows them. UTF-8.
#include <string>

#include "protect/HeadQuestion.h"
#include "protect/HeadRecovery.h"

namespace kestravon {

std::string headQuestionText(const HeadQuestion& question);

// What settling an interrupted command did to the database.
std::string settledCommandText(const RecoveryReport& report, const std::string& databasePath);

// What a command given the key did first for a file that an interrupted run left plain.
std::string protectedAfterRunText(const std::string& databasePath);

// The same, for a command that settled an interrupted one instead of doing its own work.
std::string recoveryReportText(const RecoveryReport& report, const std::string& databasePath);

}  // namespace kestravon
