#pragma once
// Ciphering a whole file into another in fixed-size blocks, so that memory stays the same whatever
// the file's size, with output byte for byte that of ciphering the whole file at once. The output
// goes to a replacement of the target that takes its place only when complete and on the disk.
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "cipher/Base64Tables.h"
#include "cipher/RC4Keystream.h"
#include "platform/File.h"

namespace kestravon {

class EmptyInputFileError : public std::runtime_error {
public:
    explicit EmptyInputFileError(const std::string& path) : std::runtime_error("the file is empty: " + path) {}
};

// The input ended before the length it had when it was opened.
class InputFileChangedError : public std::runtime_error {
public:
    explicit InputFileChangedError(const std::string& path)
        : std::runtime_error("the file changed while it was read: " + path) {}
};

struct InputFile {
    File file;
    std::uint64_t length;  // as many bytes as it had when opened
};

// Throws EmptyInputFileError for a file of length 0, or FileError.
InputFile openInputFile(const std::string& path);

// Writes the keystream-combined bytes of the input, as raw bytes or, given the alphabet, as Base64 text.
void encipherInBlocks(InputFile& input, const std::string& outputPath, RC4Keystream& keystream,
                      const Base64AlphabetTable* base64Alphabet);
// Writes the keystream-combined bytes of the input or, given the value table for its ANSI bytes, of
// the Base64 text it holds; throws Base64InputError when that text has no character to decode.
void decipherInBlocks(InputFile& input, const std::string& outputPath, RC4Keystream& keystream,
                      const Base64ValueTable* base64Values);

// Told after each block how many bytes of the input are done, of how many.
using FileCipherProgress = std::function<void(std::uint64_t inputBytesDone, std::uint64_t inputLength)>;

// While it lives, the whole-file operations of this thread report their progress to it, so that a front
// end can show a progress bar without the operations' own arguments changing.
class FileCipherProgressScope {
public:
    explicit FileCipherProgressScope(FileCipherProgress progress);
    FileCipherProgressScope(const FileCipherProgressScope&) = delete;
    FileCipherProgressScope& operator=(const FileCipherProgressScope&) = delete;
    ~FileCipherProgressScope();

private:
    FileCipherProgress progress_;
    const FileCipherProgress* outer_;  // the scope this one hides, back in force when this one goes
};

// While it lives, a whole-file operation of this thread that fails keeps its failure here, so that a front
// end can tell the user the cause although the operation itself answers only false.
class FileCipherFailureRecord {
public:
    FileCipherFailureRecord();
    FileCipherFailureRecord(const FileCipherFailureRecord&) = delete;
    FileCipherFailureRecord& operator=(const FileCipherFailureRecord&) = delete;
    ~FileCipherFailureRecord();

    // The failure of the last operation that failed; null when none failed with an error of its own (a
    // missing input, an output that exists and may not be replaced).
    std::exception_ptr failure() const { return failure_; }

    // Kept by the record in force on this thread, if any.
    static void keep(std::exception_ptr failure) noexcept;

private:
    std::exception_ptr failure_;
    FileCipherFailureRecord* outer_;  // the record this one hides, back in force when this one goes
};

std::size_t fileBlockSize();
// Tests make blocks small so that their edges fall everywhere; a size of 0 counts as 1.
void setFileBlockSize(std::size_t bytes);

}  // namespace kestravon
