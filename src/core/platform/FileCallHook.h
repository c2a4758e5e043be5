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

// While it lives, the hook stands in front of every call of the whole process (an empty one lets every
// call go on); the hook it hid is back when it goes, so that no test leaves its hook to the next.
class [[nodiscard]] FileCallHookScope {
public:
    explicit FileCallHookScope(FileCallHook hook);
    FileCallHookScope(const FileCallHookScope&) = delete;
    FileCallHookScope& operator=(const FileCallHookScope&) = delete;
    ~FileCallHookScope();

private:
    FileCallHook hidden_;
};

// Throws the FileError that the hook asks for, if any.
void passFileCallHook(FileOperation operation, const std::string& path);

}  // namespace kestravon
