#include <windows.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <thread>

#include "ProcessRun.h"
#include "WindowsProcess.h"

namespace kestravon::test {
namespace {

constexpr DWORD kLongestRunMilliseconds = 60 * 1000;

void readAll(HANDLE from, std::string& text) {
    char buffer[4096];
    for (DWORD count = 0; ::ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0;) {
        text.append(buffer, count);
    }
}

// Writes the input and closes the pipe; a child that stops reading ends the writing (a broken pipe).
void writeAllAndClose(Handle& to, const std::string& input) {
    for (std::size_t done = 0; done < input.size();) {
        DWORD count = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - done, 1u << 16));
        if (!::WriteFile(to.get(), input.data() + done, chunk, &count, nullptr)) break;
        done += count;
    }
    to.reset();
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, OutputReader outputReader) {
    std::wstring commandLine = commandLineOf(program, arguments);
    InheritedPipe in, out, err;
    openPipe(in, ChildEnd::Read);
    openPipe(out, ChildEnd::Write);
    openPipe(err, ChildEnd::Write);
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.readEnd.get();
    startup.hStdOutput = out.writeEnd.get();
    startup.hStdError = err.writeEnd.get();
    // Without a console: the tests' own, if they have one, is not the child's to ask on.
    const PROCESS_INFORMATION started = startProcess(program, commandLine, DETACHED_PROCESS, startup);
    Handle process(started.hProcess), thread(started.hThread);
    // The child holds the only copies of its ends now, so reading ends when it does.
    in.readEnd.reset();
    out.writeEnd.reset();
    err.writeEnd.reset();

    ProcessResult result;
    std::thread writer(writeAllAndClose, std::ref(in.writeEnd), std::cref(input));
    std::thread outputThread;
    if (outputReader == OutputReader::Reads) {
        outputThread = std::thread(readAll, out.readEnd.get(), std::ref(result.output));
    } else {
        out.readEnd.reset();
    }
    std::thread errorReader(readAll, err.readEnd.get(), std::ref(result.errors));
    const bool ended = ::WaitForSingleObject(process.get(), kLongestRunMilliseconds) == WAIT_OBJECT_0;
    if (!ended) {
        ::TerminateProcess(process.get(), 1);  // which closes its ends of the pipes, and so ends the threads
        ::WaitForSingleObject(process.get(), INFINITE);
    }
    writer.join();
    if (outputThread.joinable()) outputThread.join();
    errorReader.join();
    DWORD exitCode = 0;
    if (ended && ::GetExitCodeProcess(process.get(), &exitCode)) result.exitCode = static_cast<int>(exitCode);
    return result;
}

TerminalResult runOnTerminal(const std::string&, const std::vector<std::string>&, const std::vector<TerminalStep>&,
                             const std::string&) {
    throw std::logic_error("Windows has no pseudo-terminal to type into");
}

}  // namespace kestravon::test
