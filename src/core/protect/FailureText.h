#pragma once
// The Russian texts with which every front end tells the user why a command did not complete.
#include <exception>
#include <string>

#include "platform/FileError.h"
#include "platform/RandomSource.h"

namespace kestravon {

// The system's reason for a failed file call, in Russian.
std::string systemReasonText(int errorCode);

// What went wrong with a file, naming the path and the reason.
std::string fileErrorText(const FileError& failure);

// Why a protect, unprotect or re-key command did not complete, saying whether the file was changed. UTF-8.
std::string headCommandFailureText(const std::exception& failure);

// The reason of a failure that no other text foresees: in Russian when it is the system's or a want of
// memory, else the failure's own words. UTF-8.
std::string unexpectedFailureReason(const std::exception& failure);

// Why no new key was made. UTF-8.
std::string keyGenerationFailureText(const RandomSourceError& failure);

}  // namespace kestravon
