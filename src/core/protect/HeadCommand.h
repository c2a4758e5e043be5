#pragma once
// Protecting or unprotecting a database file in place: read the head, cipher it in memory, write it
// back completely and make it durable. The file keeps its other bytes, its identity and permissions;
// a file shorter than the head grows to the head's size.
//
// A command either completes or leaves the file as it was: every failure before the write changes
// nothing, and a failed write puts the original head back before the failure is reported.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/FileError.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

class NoDatabasePathError : public std::runtime_error {
public:
    NoDatabasePathError() : std::runtime_error("no database path given") {}
};

class MissingDatabaseError : public std::runtime_error {
public:
    explicit MissingDatabaseError(std::string path)
        : std::runtime_error("no such database file: " + path), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Writing the new head failed. When restored, the original head is back and the file is as it was.
class HeadWriteError : public std::runtime_error {
public:
    HeadWriteError(FileError cause, bool restored)
        : std::runtime_error(cause.what()), cause_(std::move(cause)), restored_(restored) {}
    const FileError& cause() const { return cause_; }
    bool restored() const { return restored_; }

private:
    FileError cause_;
    bool restored_;
};

// Throws NoDatabasePathError, MissingDatabaseError, FileError or KeyTextError with the file unchanged,
// or HeadWriteError.
void runHeadCommand(const std::string& path, std::u16string_view keyText, HeadDirection direction);

}  // namespace kestravon
