#pragma once
// Binary file access by byte position: with InputStream (what is read once, in turn), the only code that
// opens, reads, writes, flushes, renames, removes or locks files. Every failure is a FileError; every call
// passes the FileCallHook first.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/SystemHandle.h"

namespace kestravon {

class File {
public:
    enum class Access { Read, ReadWrite };

    // Opens an existing ordinary file; never creates one. A folder or a device is refused, and so is writing
    // a file that has no write permission at all (the read-only attribute on Windows), whoever asks.
    static File open(const std::string& path, Access access);
    // Creates a new file that must not exist yet, with exactly these permissions whatever the creation mask
    // (on a file system that keeps permission bits; see setPermissions). A failure leaves no file behind.
    // Windows knows only whether a file may be written: without the owner's write bit it is read-only.
    static File createNew(const std::string& path, unsigned permissions);
#ifdef _WIN32
    // Creates a new file that must not exist yet, with these Win32 attributes (FILE_ATTRIBUTE_HIDDEN ...).
    static File createNewWithAttributes(const std::string& path, unsigned long attributes);
#endif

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
    // An exclusive lock that other processes respect; false when another one holds it. Until it ends with
    // the file's closing, POSIX systems refuse it to other lockers only; Windows also refuses other
    // programs every read and write, so none can change the file under a command.
    bool tryLockExclusive();
    // Closes now and reports a failure, unlike the destructor.
    void close();
#ifndef _WIN32
    // The permission bits the file has now.
    unsigned permissions();
    // Sets the permission bits. A file system that cannot keep them (FAT, exFAT) leaves the file with the
    // ones it gives every file; permissions() tells what the file got.
    void setPermissions(unsigned permissions);
    // Gives the file this owner and group. Where the system refuses that (to anyone but root, or on a file
    // system without owners) the file keeps its own owner, and its group too when that cannot be given.
    void setOwner(std::uint32_t owner, std::uint32_t group);
#endif

    const std::string& path() const { return path_; }

private:
    using Handle = SystemHandle;
    static constexpr Handle kClosed = kNoSystemHandle;

    File(Handle handle, std::string path);
    // Closes without reporting a failure, for the destructor and the move assignment.
    static void release(Handle handle) noexcept;

    Handle handle_ = kClosed;
    std::string path_;
};

// Special is a device, a FIFO or a socket. Other stands for a path that cannot be inspected (a folder on the
// way without access).
enum class PathKind { Missing, OrdinaryFile, Folder, Special, Other };

// What the path leads to, through symbolic links.
PathKind pathKind(const std::string& path);
// Whether anything at all stands under the name, a symbolic link that leads nowhere included.
bool nameTaken(const std::string& path);
// The length of an ordinary file, or nothing when there is none under that path.
std::optional<std::uint64_t> fileLength(const std::string& path);
// Whether two paths lead to the very same file (through links too); false when either cannot be inspected.
bool sameFile(const std::string& first, const std::string& second);
// Renames from over to, replacing to in one step.
void replaceFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
// Makes a rename or removal in the folder that holds path durable. Windows cannot flush a folder:
// there the rename is durable when replaceFile returns, and this call only passes the hook.
void flushFolderOf(const std::string& path);
// Makes the folder with any missing folders above it, each new one with exactly these permissions
// (on Windows with the access rules it takes from the folder above); folders that exist already are left
// as they are. Each new folder passes the hook as a Write.
void createFolders(const std::string& path, unsigned permissions);

}  // namespace kestravon
