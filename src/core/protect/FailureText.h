#pragma once
// The texts with which every front end tells the user why a command did not complete, in Russian or English.
#include <exception>
#include <string>

#include "platform/FileError.h"
#include "platform/MessagesLanguage.h"
#include "platform/RandomSource.h"
#include "protect/HeadCommandError.h"
#include "text/Phrase.h"

namespace kestravon {

// A want of memory, as the system's reasons and the library's status texts both name it.
inline constexpr Phrase kOutOfMemoryReason{"недостаточно памяти", "out of memory"};

// The system's reason for a failed file call.
std::string systemReasonText(int errorCode, Language language);

// What went wrong with a file, naming the path and the reason.
std::string fileErrorText(const FileError& failure, Language language);

// Why a protect, unprotect or re-key command did not complete, saying what became of the file. UTF-8.
std::string headCommandFailureText(const HeadCommandError& failure, Language language);

// Why a command did not complete when it failed in a way it does not foresee (a want of memory), which
// says nothing of what became of the file. UTF-8.
std::string unforeseenFailureText(const std::exception& failure, Language language);

// The reason of a failure that no other text foresees: in the language when it is the system's or a want
// of memory, else the failure's own words. UTF-8.
std::string unexpectedFailureReason(const std::exception& failure, Language language);

// Why the window made no new key, in Russian. UTF-8.
std::string keyGenerationFailureText(const RandomSourceError& failure);

}  // namespace kestravon
