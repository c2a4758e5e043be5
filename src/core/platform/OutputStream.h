#pragma once
// Standard output as a target of bytes written once in turn: what has been written to a pipe or a
// terminal has reached its reader and cannot be taken back. Bytes go out as they are (no line ends
// changed on Windows), and every call passes the FileCallHook, as the file layer's do.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/StreamKind.h"

namespace kestravon {

class OutputStream {
public:
    // Standard output, which stays open when the stream goes.
    static OutputStream standardOutput();

    // Writes every byte. Throws FileError (Write), EPIPE where the reader has gone.
    void write(std::span<const std::uint8_t> bytes);
    // Puts what was written on the disk where the stream is an ordinary file, as a replaced file is.
    // Throws FileError (Flush).
    void flush();

private:
    OutputStream(SystemHandle handle, std::optional<StreamKind> kind);

    SystemHandle handle_;
    std::optional<StreamKind> kind_;  // nothing for a socket, or a standard output the program was started without
    std::string path_ = "-";          // as failures name it
};

}  // namespace kestravon
