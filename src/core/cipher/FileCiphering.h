#pragma once
// Ciphering a whole file into another, or into its own place: the one way every front end does it. The
// input goes through in fixed-size blocks, so that memory stays the same whatever the file's size, and the
// output is byte for byte that of ciphering the whole file at once, raw or as Base64 text (lines of 76
// characters joined by CR LF). It goes to a replacement of the target that takes the target's place only
// when complete and on the disk. Standard input and standard output can stand in for either file, read
// and written in the same blocks; what reaches standard output cannot be taken back on a failure.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "cipher/FileCipherError.h"
#include "cipher/RC4Keystream.h"

namespace kestravon {

enum class CipherDirection { Encipher, Decipher };

// What to cipher into what. Enciphering and deciphering combine the bytes with the same keystream; they
// differ in which side may be Base64 text.
struct FileCipherJob {
    CipherDirection direction = CipherDirection::Encipher;
    std::string inFile;  // paths as the file layer takes them; the two may name the same file
    std::string outFile;
    bool base64 = false;  // enciphering writes Base64 text, deciphering reads it (its bytes in code page 1251)
    // Deciphering Base64 refuses an input with a byte that Base64 text does not hold (NotBase64Text), where
    // the class's decoder would give such a byte the value 0 and go on.
    bool onlyBase64Text = false;
    bool overwrite = false;  // an output that exists may be replaced
    // Read standard input instead of inFile, write standard output instead of outFile; the path then only
    // names the stream in what the caller tells.
    bool inputIsStandardInput = false;
    bool outputIsStandardOutput = false;
    // Whether an existing output is a database that a command works with now (a mount, a run), which is
    // never replaced, not even with overwrite; the front end knows such databases.
    std::function<bool(const std::string& path)> outputInUse;
};

// Told after each block how many bytes of the input are done, of how many; only for an input whose length
// is known before it is read (not for standard input).
using FileCipherProgress = std::function<void(std::uint64_t inputBytesDone, std::uint64_t inputLength)>;

// Checks the job (the input first, then the output), then combines the input with the keystream, from the
// keystream's current byte, into the output. Throws FileCipherError, with an output file exactly as it
// was; an exception that the progress callback throws passes through the same way.
void cipherFile(const FileCipherJob& job, RC4Keystream keystream, const FileCipherProgress& progress = {});

// While it lives, blocks have this size (a size of 0 counts as 1), so that tests put block edges
// everywhere; the size it hid is back when it goes.
class [[nodiscard]] FileBlockSizeScope {
public:
    explicit FileBlockSizeScope(std::size_t bytes);
    FileBlockSizeScope(const FileBlockSizeScope&) = delete;
    FileBlockSizeScope& operator=(const FileBlockSizeScope&) = delete;
    ~FileBlockSizeScope();

private:
    std::size_t hidden_;
};

}  // namespace kestravon
