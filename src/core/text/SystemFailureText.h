#pragma once
// The texts that name what went wrong outside the failures that a command foresees: the system's reason
// for a failed call, a failed file call with its path, and a failure of any other kind. The front ends
// and the texts of every command use them, in Russian or English. UTF-8.
#include <exception>
#include <string>

#include "platform/FileError.h"
#include "platform/MessagesLanguage.h"
#include "text/Phrase.h"

namespace kestravon {

// A want of memory, as the system's reasons and the library's status texts both name it.
inline constexpr Phrase kOutOfMemoryReason{"недостаточно памяти", "out of memory"};

// The system's reason for a failed file call.
std::string systemReasonText(int errorCode, Language language);

// What went wrong with a file, naming the path and the reason; for a read-only file, how to allow writing.
std::string fileErrorText(const FileError& failure, Language language);

// Why a command did not complete when it failed in a way it does not foresee (a want of memory), which
// says nothing of what became of the file. UTF-8.
std::string unforeseenFailureText(const std::exception& failure, Language language);

// The reason of a failure that no other text foresees: in the language when it is the system's or a want
// of memory, else the failure's own words. UTF-8.
std::string unexpectedFailureReason(const std::exception& failure, Language language);

}  // namespace kestravon
