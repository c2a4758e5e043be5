#pragma once
// Binary file access by byte position: with InputStream (what is read once, in turn), the only code that
// opens, reads, writes, flushes, renames, removes or locks files. Every failure is a FileError; every call
// passes the FileCallHook first.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/SystemHandle.h"

namespace kestravon {

// What tells a file apart from every other on the system, whatever name leads to it: the device and the
// file number (inode) on POSIX systems, the volume and the file index on Windows.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Who owns a file, good for comparing only: the user ID on POSIX systems, the owner's SID on Windows.
struct FileOwner {
    std::string id;
    bool operator==(const FileOwner&) const = default;
};

class File {
public:
    enum class Access { Read, ReadWrite };
    // Whether a symbolic link as the last part of the path is followed. One that must not be is refused
    // with ELOOP (on Windows any reparse point, which is what its links are).
    enum class Links { Follow, Refuse };

    // Opens an existing ordinary file; never creates one. A folder or a device is refused, and so is writing
    // a file that has no write permission at all (the read-only attribute on Windows), whoever asks.
    static File open(const std::string& path, Access access, Links links = Links::Follow);
    // As open, but nothing when no file stands under the path (ENOENT), without a FileError on the way:
    // for a file that is usually absent. Every other refusal throws as open does.
    static std::optional<File> openIfPresent(const std::string& path, Access access, Links links = Links::Follow);
    // Creates a new file that must not exist yet, with exactly these permissions whatever the creation mask
    // (on a file system that keeps permission bits; see setPermissions). A failure leaves no file behind.
    // Windows knows only whether a file may be written: without the owner's write bit it is read-only.
    static File createNew(const std::string& path, unsigned permissions);
#ifdef _WIN32
    // Creates a new file that must not exist yet, with these Win32 attributes (FILE_ATTRIBUTE_HIDDEN ...).
    static File createNewWithAttributes(const std::string& path, unsigned long attributes);
#endif
    // Creates a new file as createNew does, held for as long as it stays open here, or in a program
    // started after shareWithStartedPrograms(): until then isFileHeld tells every process so. On POSIX
    // systems the hold is the exclusive lock of tryLockExclusive, which a started program inherits with
    // the descriptor; on Windows, where a lock ends with the process that took it, it is the file's
    // sharing: other programs may read it, rename and remove it, but not open it for writing.
    static File createNewHeld(const std::string& path, unsigned permissions);
    // Opens an existing ordinary file for reading, never through a symbolic link, held for as long as it
    // stays open here or in a program started after shareWithStartedPrograms(), as createNewHeld holds a
    // file, except that any number of files so opened hold it together. On Windows the hold is the file's
    // sharing, as there: isFileHeld tells every process so. On POSIX systems, where createNewHeld's hold is
    // an exclusive flock that only one may have, it holds nothing: there a started program keeps the
    // byte-range locks of an open file that it inherits (tryLockRange), which serve instead.
    static File openHeld(const std::string& path);
    // Opens an existing ordinary file, never through a symbolic link, so that it can take either kind of
    // byte-range lock (tryLockRange): on POSIX systems for reading and writing, since an exclusive lock
    // needs write access there; on Windows for reading, which LockFileEx needs for either kind and which
    // files opened by openHeld let others have.
    static File openForLocking(const std::string& path);
    // Creates a file that has no name yet, in the folder that path names it in, with exactly these
    // permissions as createNew does: for a file that must appear under its name only once it is complete,
    // which nameAs then gives it in one step. Until then path is what failures and the hook call it. A
    // failure or a crash before nameAs leaves nothing behind. Nothing where the system or the file system
    // makes no such files (Windows, FAT and many network and FUSE file systems); throws FileError for any
    // other failure.
    static std::optional<File> createUnnamed(const std::string& path, unsigned permissions);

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
    FileIdentity identity();
    FileOwner owner();
    void truncate(std::uint64_t length);
    // An exclusive lock that other processes respect; false when another one holds any lock on the file.
    // On POSIX systems it is both kinds of lock there are, so that programs using either see it: a flock
    // and a write lock over the whole file of the kind fcntl takes (an open file description lock), which
    // is refused while another process holds a lock of that kind (fcntl's or an OFD one) on any part of
    // the file; a file open only for reading takes a read lock there, which still keeps out every writer.
    // Until it ends with the file's closing, POSIX systems refuse it to other lockers only; Windows also
    // refuses other programs every read and write, so none can change the file under a command.
    bool tryLockExclusive();
    // A lock on the bytes from offset, length of them, which may lie beyond the file's end, that every
    // other open file respects, in this program too. A shared lock lets others share the bytes, an
    // exclusive one lets nobody else lock any of them; false when another open file holds a lock there
    // that this one would meet. On POSIX systems it is an open file description lock, which lasts until the
    // last descriptor of this open file closes, also one that a started program inherited; on Windows a LockFileEx
    // lock, which ends with the handle or the process that took it. Both are released when the process ends, however it
    // ends, and a file server releases them when the computer that took them goes away. A file system that keeps no
    // such locks fails (FileError).
    enum class RangeLock { Shared, Exclusive };
    bool tryLockRange(std::uint64_t offset, std::uint64_t length, RangeLock lock);
    // Whether no other open file holds a lock on any of these bytes just now: an exclusive lock could be
    // taken there. Ask only about bytes that this file holds no lock on itself, which Windows counts and
    // POSIX systems do not. A file open only for reading may ask too.
    bool rangeUnlocked(std::uint64_t offset, std::uint64_t length);
    // Gives a file made by createUnnamed this name in its folder, where nothing may stand under it yet
    // (EEXIST); the file stays open, still called by the path it was made with. Passes the hook as a
    // Rename. Throws FileError.
    void nameAs(const std::string& name);
    // Closes now and reports a failure, unlike the destructor.
    void close();
    // Programs started from now on get this file open too, and with it what holds the file (see
    // createNewHeld). Every other file stays closed to them.
    void shareWithStartedPrograms();
    // Lets the programs started from now on keep this file's byte-range locks (tryLockRange) for as long
    // as they live, where a lock can outlive the process that took it: on POSIX systems an open file
    // description lock belongs to the open file, which they get open too. On Windows a lock belongs to the
    // process that took it, and one that a started program's copy of the handle kept after that process
    // ended would be let go by nobody; nothing is shared there, and a file that holds another
    // (openHeld) serves instead.
    void shareLocksWithStartedPrograms();
    // Lets whoever may read or write the model file do the same with this one, as far as the system lets
    // it be given: on POSIX systems the model's read and write permission bits, its owner (where the
    // system lets a file be given away: to root) and its group (also where this file's owner belongs to
    // it); on Windows the file keeps the access rules that it took from its folder, as the model in the
    // same folder most likely did. Throws FileError.
    void takeAccessRulesOf(File& model);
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

// Where the last part of a path, the file's own name, starts: just after the last folder separator
// ('/', on Windows also a backslash), or at 0.
std::size_t fileNameOffset(std::string_view path);
// The folder that holds what the last part of a path names: the path before its last separator, "." for a
// name alone, and the root with its separator ("/", or "C:\" on Windows, where "C:" alone names the
// current folder of drive C, as it does in "C:db.mdb").
std::string folderOf(std::string_view path);

// Follows symbolic links: a link to a file is an OrdinaryFile, a dangling one Missing.
PathKind pathKind(const std::string& path);
// Whether anything at all stands under the name, a symbolic link included even when it leads nowhere.
// A name too long for the file system names nothing. Passes the hook as an Inspect; throws FileError
// when the system cannot tell (a folder on the way without access).
bool entryExists(const std::string& path);
// The path of the file itself when the last part of path is a symbolic link (through any chain of
// links): where the file's neighbours lie. Any other path comes back as it is. Passes the hook as an
// Inspect; throws FileError when a link cannot be followed.
std::string realFileOf(const std::string& path);
// The path from the root, a relative one taken from the current folder as it is now. Throws FileError
// (Inspect) when the current folder cannot be told: a relative path kept instead would name another file
// once the program changes its folder.
std::string absolutePathOf(const std::string& path);
// Whether a file made by File::createNewHeld (or opened by File::openHeld) is still held, here or by any
// other process; false for a file that is not there. Passes the hook as a Lock; throws FileError as File::open does,
// for a path that is no ordinary file (or a symbolic link: ELOOP) or cannot be opened.
bool isFileHeld(const std::string& path);
// Whether the running program acts as the file's owner (on Windows also as the owner that its new files
// get, which for an administrator is the administrators' group).
bool ownedByRunningUser(const FileOwner& owner);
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
