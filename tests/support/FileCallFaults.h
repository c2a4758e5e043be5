#pragma once
// Making the file layer fail at a chosen call, for the tests that run an operation once for every call it
// makes: first count its calls, then fail each in turn, alone or together with every call after it.
#include <functional>
#include <string>
#include <vector>

#include "platform/FileCallHook.h"
#include "platform/FileError.h"

namespace kestravon::test {

enum class FailureMode { OnlyThatCall, ThatCallAndAllAfter };

inline constexpr FailureMode kEveryFailureMode[] = {FailureMode::OnlyThatCall, FailureMode::ThatCallAndAllAfter};

const char* describe(FailureMode mode);

struct FileCall {
    FileOperation operation;
    std::string path;
};

// The file-layer calls that the operation makes, in order, when none fails.
std::vector<FileCall> recordFileCalls(const std::function<void()>& operation);
int countFileCalls(const std::function<void()>& operation);

// A hook under which call number failing (counted from 1) fails with EIO, and with ThatCallAndAllAfter every
// call after it too, for as long as the scope lives.
FileCallHookScope failCall(int failing, FailureMode mode);

}  // namespace kestravon::test
