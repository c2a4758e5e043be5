#include "platform/CoreDumps.h"

#include <windows.h>

namespace kestravon {
namespace {

// The filter that runs for an exception no one handles, before Windows Error Reporting would take the
// crash over and write its dump.
LONG WINAPI endAtOnce(EXCEPTION_POINTERS* exception) {
    ::TerminateProcess(::GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void keepCrashDumpsFree() {
    ::SetErrorMode(::GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(endAtOnce);
}

}  // namespace kestravon
