// The whole-file commands' one call into the cipher: a fresh clsRC4, as every command of the window
// makes one, and its EncryptFile_ or DecryptFile_ with 16-bit paths.
#include "FileCipher.h"
#include "cipher/FileCiphering.h"
#include "cipher/clsRC4.h"
#include "platform/Utf8.h"

namespace kestravon::cli {

FileCipherOutcome cipherWholeFile(const FileCipherRequest& request, const FileCipherProgress& progress) {
    const FileCipherProgressScope reporting(
        [&progress](std::uint64_t inputBytesDone, std::uint64_t) { if (progress) progress(inputBytesDone); });
    const FileCipherFailureRecord failures;

    clsRC4 cipher;
    const std::u16string inFile = fromUtf8(request.inFile);
    const std::u16string outFile = fromUtf8(request.outFile);
    const bool written =
        request.direction == FileCipherDirection::Encrypt
            ? cipher.EncryptFile_(inFile, outFile, request.overwrite, request.keyString, request.base64)
            : cipher.DecryptFile_(inFile, outFile, request.overwrite, request.keyString, request.base64);
    return {.written = written, .failure = written ? nullptr : failures.failure()};
}

}  // namespace kestravon::cli
