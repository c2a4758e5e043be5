#pragma once
// Binary file access by byte position: the only code that opens, reads, writes, flushes, renames,
// removes or locks files. Every failure is a FileError; every call passes the FileCallHook first.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kestravon {

class File {
public:
    enum class Access { Read, ReadWrite };

    // Opens an existing ordinary file; never creates one. A folder or a device is refused.
    static File open(const std::string& path, Access access);
    // Creates a new file that must not exist yet, with exactly these permissions whatever the creation mask.
    static File createNew(const std::string& path, unsigned permissions);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Reads until the span is full or the file ends; returns the number of bytes read.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes);
    // Writes every byte or throws; short writes and interruptions are retried.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Makes the written bytes durable on the disk.
    void flush();
    // Starts writing a range to the disk without waiting for it, so that a long output reaches the
    // disk while more is being written and the final flush() has little left to do. Where the
    // system has no such call, flush() does all the work.
    void startFlush(std::uint64_t offset, std::uint64_t length);
    std::uint64_t size();
    void truncate(std::uint64_t length);
    // An exclusive advisory lock that other processes respect; false when another one holds it.
    bool tryLockExclusive();
    // Closes now and reports a failure, unlike the destructor.
    void close();

    const std::string& path() const { return path_; }

private:
    File(int descriptor, std::string path);

    int descriptor_ = -1;
    std::string path_;
};

// Other also stands for a path that cannot be inspected (a folder on the way without access).
enum class PathKind { Missing, OrdinaryFile, Folder, Other };

PathKind pathKind(const std::string& path);
// The length of an ordinary file, or nothing when there is none under that path.
std::optional<std::uint64_t> fileLength(const std::string& path);
// Renames from over to, replacing to in one step.
void replaceFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
// Makes a rename or removal in the folder that holds path durable.
void flushFolderOf(const std::string& path);

}  // namespace kestravon
