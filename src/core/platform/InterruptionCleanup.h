#pragma once
// Temporary files that must not outlive a program that is interrupted: by Ctrl+C, by its terminal
// closing, or by a kill that it may catch. What a kill -9 leaves, the next replacement of the same file
// removes (see ReplacementFile).
#include <string>

namespace kestravon {

// From begin() until end() or its own end, the file under the path is removed when the program is
// interrupted. It begins before the file is created, so that no moment is left between the two.
class TemporaryFileRegistration {
public:
    TemporaryFileRegistration() = default;
    TemporaryFileRegistration(const TemporaryFileRegistration&) = delete;
    TemporaryFileRegistration& operator=(const TemporaryFileRegistration&) = delete;
    ~TemporaryFileRegistration();

    // Registers the path in place of any before. A path that cannot be kept (too long, or too many files at
    // once) is not removed on interruption.
    void begin(const std::string& path) noexcept;
    // Once the file is gone or renamed.
    void end() noexcept;

private:
    int slot_ = -1;
};

// From now on, SIGINT, SIGTERM, SIGHUP and SIGQUIT (on Windows Ctrl+C, Ctrl+Break and the console
// closing) first remove every registered file, then end the program as they would have ended it.
void removeTemporaryFilesWhenInterrupted();

// For the handlers of each system: how many files can be registered at once, and the path in a slot (null
// when the slot is free); safe to call from a signal handler.
inline constexpr int kTemporaryFileSlots = 8;
const char* registeredTemporaryFile(int slot) noexcept;

}  // namespace kestravon
