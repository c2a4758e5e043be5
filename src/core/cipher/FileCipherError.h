#pragma once
// Why a whole-file job failed: a closed set of kinds, which the front ends tell apart with switches that
// the compiler checks for a kind left out. Whatever the kind, an output file is exactly as it was, and no
// temporary file stays behind; what went to standard output before the failure has reached its reader.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/FileError.h"

namespace kestravon {

class FileCipherError : public std::runtime_error {
public:
    enum class Kind {
        // Refused by the job's checks, before anything is read:
        InputMissing,           // nothing stands under the input's name
        InputNotOrdinaryFile,   // a folder, a device, or a path that cannot be inspected
        InputEmpty,             // nothing to cipher (for standard input: found when it ends at once)
        OutputIsFolder,         // never replaced
        OutputNotOrdinaryFile,  // a device, a FIFO, a socket: never replaced
        OutputExists,           // and the job may not replace it
        OutputInUse,            // a database that a command works with now (FileCipherJob::outputInUse)
        // Failed while ciphering:
        InputChanged,   // the input ended before the length it had when it was opened
        NoBase64Text,   // the Base64 input has no character to decode
        NotBase64Text,  // the Base64 input holds a byte that Base64 text does not; offset() says where
        FileAccess,     // a call of the file layer failed; cause() says which
    };
    // What became of the output.
    enum class Output {
        Unchanged,   // as it was (an output that was not there is still not there)
        NotCreated,  // there was none, and there still is none
        // Standard output:
        NothingStreamed,  // nothing was written to it
        PartStreamed,     // the start of the result was written to it, and cannot be taken back
    };

    // For every kind but FileAccess, which the file layer's failure gives.
    FileCipherError(Kind kind, Output output, const std::string& path);
    // NotBase64Text: the offset of the first byte that is no Base64 text, from the input's start, and the byte.
    FileCipherError(Output output, const std::string& path, std::uint64_t offset, std::uint8_t byte);
    FileCipherError(const FileError& cause, Output output);

    Kind kind() const { return kind_; }
    Output output() const { return output_; }
    // The file layer's failure, for FileAccess.
    const std::optional<FileError>& cause() const { return cause_; }
    // For NotBase64Text.
    std::uint64_t offset() const { return offset_; }
    std::uint8_t byte() const { return byte_; }

private:
    Kind kind_;
    Output output_;
    std::optional<FileError> cause_;
    std::uint64_t offset_ = 0;
    std::uint8_t byte_ = 0;
};

}  // namespace kestravon
