/*
 * Builds the file layer's exceptions; a read-only refusal is an EACCES failure with a flag set.
 */
#include "platform/FileError.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace kestravon {

// The base is initialised before the members, so the message copies path before it is moved away.
FileError::FileError(FileOperation operation, std::string path, int errorCode)
    : std::runtime_error(path + ": " + std::strerror(errorCode)),
      operation_(operation),
      path_(std::move(path)),
      errorCode_(errorCode) {}

FileError FileError::readOnlyFile(FileOperation operation, std::string path) {
    FileError failure(operation, std::move(path), EACCES);
    failure.readOnlyFile_ = true;
    return failure;
}

}  // namespace kestravon
