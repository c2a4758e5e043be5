/*
 * Builds the message from path before the member takes it, since the base class is initialised
 * first.
 */
#include "platform/FileError.h"

#include <cstring>

namespace kestravon {

FileError::FileError(FileOperation operation, std::string path, int errorCode)
    : std::runtime_error(path + ": " + std::strerror(errorCode)),
      operation_(operation),
      path_(std::move(path)),
      errorCode_(errorCode) {}

}  // namespace kestravon
