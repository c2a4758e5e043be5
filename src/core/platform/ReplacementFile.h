#pragma once
// Replacing a whole file without ever losing it: the new content goes to a temporary file in the
// target's folder, is flushed, and is renamed over the target only when complete. Until commit()
// succeeds, the target is exactly as it was; a replacement that is dropped removes its temporary file.
#include <string>

#include "platform/File.h"

namespace kestravon {

class ReplacementFile {
public:
    // Creates the temporary file beside target. The new file gets the target's permissions when the
    // target exists, else permissionsForNewFile.
    explicit ReplacementFile(std::string target, unsigned permissionsForNewFile = 0644);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    File& file() { return file_; }
    const std::string& temporaryPath() const { return temporaryPath_; }

    // Flushes the new content, renames it over the target and flushes the folder.
    void commit();
    // Whether commit() got as far as the rename: the target then holds the new content, even when
    // making the rename durable failed afterwards.
    bool replacedTarget() const { return committed_; }

private:
    std::string target_;
    std::string temporaryPath_;
    File file_;
    bool committed_ = false;
};

}  // namespace kestravon
