#pragma once
// A program started to run beside the test, on its own, until the test waits for its end or kills it
// (SIGKILL, TerminateProcess) as a crash would end it; with the test's standard input, and its standard
// output and error those of the test or added to a file.
#include <string>
#include <vector>

namespace kestravon::test {

class StartedProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    StartedProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outputFile = {});
    // Kills it if it still runs, and waits for it.
    ~StartedProcess();
    StartedProcess(StartedProcess&& other) noexcept;
    StartedProcess& operator=(StartedProcess&& other) noexcept;
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    // Whether it has ended, without waiting.
    bool ended();
    // Waits for its end: its exit status, or -1 when it was killed or a signal ended it.
    int wait();
    // Kills it at once and waits for it.
    void kill();

private:
    void release() noexcept;

#ifdef _WIN32
    void* process_ = nullptr;
#else
    int process_ = -1;
#endif
    bool ended_ = false;
    int exitStatus_ = -1;
};

}  // namespace kestravon::test
