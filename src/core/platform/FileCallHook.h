#pragma once
// A seam in front of every call that the file layer makes to the system, so that tests can make any
// call fail or stop the process at any point of an operation.
#include <functional>
#include <string>

#include "platform/FileError.h"

namespace kestravon {

// Called before each system call with what is about to happen; returns 0 to let the call go on, or an
// error code (such as EIO) with which the call then fails as if the system had refused it.
using FileCallHook = std::function<int(FileOperation, const std::string& path)>;

// Installs the hook for the whole process; an empty hook removes it.
void setFileCallHook(FileCallHook hook);

// Throws the FileError that the hook asks for, if any.
void passFileCallHook(FileOperation operation, const std::string& path);

}  // namespace kestravon
