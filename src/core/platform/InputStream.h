#pragma once
// A source of bytes read once from its start to its end, in turn: an ordinary file, and also what can be
// read no other way — a FIFO or pipe (/dev/stdin, a shell's <(…), a named pipe on Windows), a character
// device, a terminal, standard input. Every call passes the FileCallHook, as the file layer's do.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/StreamKind.h"
#include "platform/SystemHandle.h"

namespace kestravon {

class InputStream {
public:
    using Kind = StreamKind;

    // Standard input, which stays open when the stream goes.
    static InputStream standardInput();
    // Opens the source for reading. A FIFO is waited on until a program opens it for writing, as every reader
    // of one waits. Throws FileError: EISDIR for a folder, EINVAL for what cannot be read through (a disk as
    // a block device, a socket), else the system's reason.
    static InputStream open(const std::string& path);

    InputStream(InputStream&& other) noexcept;
    InputStream& operator=(InputStream&& other) = delete;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    ~InputStream();

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }  // "-" for standard input
    // Whether an ordinary file's permission bits let users other than its owner read it (its group or
    // everyone). Never on Windows, whose files have no such bits, nor for what is not an ordinary file.
    bool othersMayRead() const;

    // The next bytes, as many as have come up to the span's size; 0 at the end. Throws FileError.
    std::size_t readSome(std::span<std::uint8_t> bytes);

private:
    using Handle = SystemHandle;
    static constexpr Handle kClosed = kNoSystemHandle;

    InputStream(Handle handle, bool owned, Kind kind, std::string path);
    static void release(Handle handle) noexcept;

    Handle handle_;
    bool owned_;
    Kind kind_;
    std::string path_;
};

// The stream gave more than the caller takes.
class InputTooLongError : public std::runtime_error {
public:
    InputTooLongError() : std::runtime_error("input too long") {}
};

// Everything the stream gives until its end, as long as that is at most `limit` bytes: memory is taken as the
// bytes come, so that a limit far above what a source usually gives costs nothing, and a source that never
// ends (/dev/zero) is stopped by the limit. What is read may be a key: no copy of it stays behind in memory
// the text outgrew or read through, nor of what was read when reading fails. Throws InputTooLongError, or
// FileError when reading fails.
std::string readToEnd(InputStream& stream, std::size_t limit);

}  // namespace kestravon
