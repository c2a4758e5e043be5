#pragma once
#include <stdexcept>
#include <string>

namespace kestravon {

// What the file layer was doing when it failed.
// SetAttributes gives a file its owner, group or permission bits. Inspect asks the system about a file (its
// length, identity, owner, kind); List reads a folder's names.
enum class FileOperation {
    Open,
    Read,
    Write,
    Flush,
    Truncate,
    Rename,
    Remove,
    Lock,
    Inspect,
    Close,
    SetAttributes,
    List
};

// A failure of the file layer, with the path it concerned and the system's error code as an errno value
// on every system (on Windows the file layer translates the Win32 code, see WindowsError.h).
class FileError : public std::runtime_error {
public:
    FileError(FileOperation operation, std::string path, int errorCode);
    // Writing refused (EACCES) because the file is read-only: its permission bits let nobody write it (on
    // Windows its read-only attribute), which stops the superuser and an administrator too.
    static FileError readOnlyFile(FileOperation operation, std::string path);

    FileOperation operation() const { return operation_; }
    const std::string& path() const { return path_; }
    int errorCode() const { return errorCode_; }
    bool isReadOnlyFile() const { return readOnlyFile_; }

private:
    FileOperation operation_;
    std::string path_;
    int errorCode_;
    bool readOnlyFile_ = false;
};

}  // namespace kestravon
