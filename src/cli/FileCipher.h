#pragma once
// What encrypt-file and decrypt-file ask of the cipher: clsRC4's EncryptFile_ or DecryptFile_ on one
// file, with a report of how far it has come. Defined in ClsRC4FileCipher.cpp.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace kestravon::cli {

enum class FileCipherDirection { Encrypt, Decrypt };

struct FileCipherRequest {
    FileCipherDirection direction = FileCipherDirection::Encrypt;
    std::string inFile;  // UTF-8 paths, as the command line gives them
    std::string outFile;
    bool overwrite = false;
    std::u16string keyString;  // what HexKeyToString makes of the key text
    bool base64 = false;       // OutputIn64 for Encrypt, IsFileIn64 for Decrypt
};

// Called after each block with the number of input bytes ciphered so far.
using FileCipherProgress = std::function<void(std::uint64_t inputBytes)>;

struct FileCipherOutcome {
    bool written = false;       // the output file was written; else both files are as they were
    std::exception_ptr failure;  // why not, when the cipher failed with an error of its own
};

FileCipherOutcome cipherWholeFile(const FileCipherRequest& request, const FileCipherProgress& progress);

}  // namespace kestravon::cli
