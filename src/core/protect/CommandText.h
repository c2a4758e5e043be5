#pragma once
// The Russian questions that a protect or unprotect command asks, and its report after settling an
// interrupted command, as every front end shows them. UTF-8.
#include <string>

#include "protect/HeadQuestion.h"
#include "protect/HeadRecovery.h"

namespace kestravon {

std::string headQuestionText(const HeadQuestion& question);

std::string recoveryReportText(const RecoveryReport& report, const std::string& databasePath);

}  // namespace kestravon
