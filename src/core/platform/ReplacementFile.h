#pragma once
// Replacing a whole file without ever losing it: the new content goes to a temporary file in the
// target's folder, is flushed, and is renamed over the target only when complete. Until commit()
// succeeds, the target is exactly as it was; a replacement that is dropped removes its temporary file.
#include <string>

#include "platform/File.h"

namespace kestravon {

class ReplacementFile {
public:
    // Creates the temporary file beside target. The new file gets the target's permissions (on Windows
    // its hidden, system, archive and not-indexed attributes) when the target exists, else
    // permissionsForNewFile. On Windows a read-only target is refused with EACCES.
    explicit ReplacementFile(std::string target, unsigned permissionsForNewFile = 0644);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    File& file() { return file_; }
    const std::string& temporaryPath() const { return temporaryPath_; }

    // Flushes the new content, renames it over the target and flushes the folder.
    void commit();
    // Whether the target holds the new content: true once commit() has renamed it, even when flushing
    // the folder failed after that. A crash may then still leave the old target, but whole.
    bool replaced() const { return committed_; }

private:
    static File createTemporaryBeside(const std::string& target, std::string& temporaryPath,
                                      unsigned permissionsForNewFile);
    // Creates the new file with what it keeps of the target; each system has its own.
    static File createKeepingTarget(const std::string& target, const std::string& temporaryPath,
                                    unsigned permissionsForNewFile);
    // Removes a temporary file that was not committed, reporting nothing.
    static void discardTemporary(const std::string& temporaryPath) noexcept;

    std::string target_;
    std::string temporaryPath_;
    File file_;
    bool committed_ = false;
};

}  // namespace kestravon
