#pragma once
// What a folder served as a file system of its own (FolderMount.h) asks of its owner: one flat folder
// that shows the plain files of a real folder, one of which, the served file, has its bytes given by the
// owner instead of passed through.
#include <cstdint>
#include <span>
#include <string_view>

namespace kestravon {

// The served file's bytes. Called from several threads at once; each call may throw FileError, whose
// error code the program working in the folder then receives.
class ServedFile {
public:
    virtual ~ServedFile() = default;
    // Reads until the span is full or the file ends; returns the number of bytes read.
    virtual std::size_t read(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
    virtual void write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    virtual void truncate(std::uint64_t length) = 0;
    // Makes what was written durable (fsync and fdatasync alike).
    virtual void flush() = 0;
};

// What is done with a name of the folder.
enum class FolderOperation {
    Look,    // its attributes, listing it, opening it
    Create,  // a new file (an existing one is opened)
    Remove,
    RenameFrom,  // renamed to another name
    RenameTo,    // another file renamed to it, replacing what it names
    Change,      // its times, mode or owner
};

struct NameUse {
    enum class Kind {
        Served,       // the served file
        PassThrough,  // the real folder's plain file of that name
        Refused,      // the operation fails with errorCode
    };
    Kind kind = Kind::Refused;
    int errorCode = 0;  // an errno value
};

// Which names the folder shows and what may be done with them.
class FolderRules {
public:
    virtual ~FolderRules() = default;
    // name is one name in the folder, as the system gives it.
    virtual NameUse useOf(FolderOperation operation, std::string_view name) const = 0;
};

}  // namespace kestravon
