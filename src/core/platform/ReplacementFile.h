#pragma once
// Replacing a whole file without ever losing it: the new content goes to a temporary file in the
// target's folder, is flushed, and is renamed over the target only when complete. Until commit()
// succeeds, the target is exactly as it was; a replacement that is dropped removes its temporary file.
//
// The temporary file is readable by its owner only while it is written (it may hold deciphered text),
// and locked, so that a replacement of the same target can tell a temporary file that a crashed or killed
// program left (no one holds its lock) from one being written, and removes the former before it begins.
// An interrupted program removes its own (see InterruptionCleanup).
#include <string>
#include <string_view>

#include "platform/File.h"
#include "platform/InterruptionCleanup.h"

namespace kestravon {

class ReplacementFile {
public:
    // Creates the temporary file beside target. A target that exists and is not an ordinary file (a
    // folder, a device, a FIFO, a socket) is never replaced: FileError with EISDIR for a folder, else
    // EINVAL. On Windows a read-only target is refused with EACCES.
    //
    // The new file gets what the target has of owner, group and permissions (on Windows its hidden, system,
    // archive and not-indexed attributes) when the target exists, else permissionsForNewFile.
    explicit ReplacementFile(std::string target, unsigned permissionsForNewFile = 0644);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    File& file() { return file_; }
    const std::string& temporaryPath() const { return temporaryPath_; }

    // Gives the new content the target's attributes, flushes it, renames it over the target and flushes
    // the folder.
    void commit();
    // Whether the target holds the new content: true once commit() has renamed it, even when flushing
    // the folder failed after that. A crash may then still leave the old target, but whole.
    bool replaced() const { return committed_; }

    // Whether a name in the target's folder is that of one of its temporary files.
    static bool isTemporaryOf(std::string_view name, std::string_view targetName);

private:
    static File createTemporaryBeside(const std::string& target, std::string& temporaryPath,
                                      TemporaryFileRegistration& registration, unsigned permissionsForNewFile);
    static bool lockTemporary(File& file, const std::string& temporaryPath);
    // Each system has its own of the following.
    // Throws the FileError of the constructor for a target that must not be replaced.
    static void refuseUnlessReplaceable(const std::string& target);
    static File createTemporary(const std::string& target, const std::string& temporaryPath,
                                unsigned permissionsForNewFile);
    // Gives the temporary file what it keeps of the target, just before the rename.
    void keepTargetAttributes();
    // Removes the temporary files of the target that no running program holds, reporting nothing.
    static void removeStaleTemporaries(const std::string& target) noexcept;
    // Removes a temporary file that was not committed, reporting nothing.
    static void discardTemporary(const std::string& temporaryPath) noexcept;

    std::string target_;
    unsigned permissionsForNewFile_;
    std::string temporaryPath_;
    TemporaryFileRegistration registration_;
    File file_;
    bool committed_ = false;
};

}  // namespace kestravon
