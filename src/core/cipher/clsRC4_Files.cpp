// The file and string members of clsRC4.
#include <stdexcept>

#include "cipher/RC4Keystream.h"
#include "cipher/clsRC4.h"
#include "platform/Utf8.h"
#include "platform/cp1251.h"

namespace kestravon {
namespace {

class UnusablePathError : public std::runtime_error {
public:
    UnusablePathError() : std::runtime_error("a path holds the character U+0000") {}
};

// A path with U+0000 in it would reach the system cut short, naming another file.
std::string platformPath(const std::u16string& path) {
    if (path.find(u'\0') != std::u16string::npos) throw UnusablePathError();
    return toUtf8(path);
}

}  // namespace

bool clsRC4::EncryptFile_(const std::u16string& InFile, const std::u16string& OutFile, bool Overwrite,
                          const std::u16string& Key, bool OutputIn64) noexcept {
    return cipherWholeFile(CipherDirection::Encipher, InFile, OutFile, Overwrite, Key, OutputIn64);
}

bool clsRC4::DecryptFile_(const std::u16string& InFile, const std::u16string& OutFile, bool Overwrite,
                          const std::u16string& Key, bool IsFileIn64) noexcept {
    return cipherWholeFile(CipherDirection::Decipher, InFile, OutFile, Overwrite, Key, IsFileIn64);
}

bool clsRC4::cipherWholeFile(CipherDirection direction, const std::u16string& inFile, const std::u16string& outFile,
                             bool overwrite, const std::u16string& key, bool base64) noexcept {
    RC4State keyed = SBox;
    bool done = false;
    try {
        const FileCipherJob job{.direction = direction,
                                .inFile = platformPath(inFile),
                                .outFile = platformPath(outFile),
                                .base64 = base64,
                                .overwrite = overwrite};
        if (!key.empty()) rc4KeySchedule(key, keyed);
        // Each block ciphered is the file reaching the cipher, where the object takes the key with the state
        // worked out once; taking the same key again changes nothing.
        cipherFile(job, RC4Keystream(keyed), [&](std::uint64_t, std::uint64_t) {
            if (!key.empty()) takeKey(key, keyed);
        });
        done = true;
    } catch (...) {
    }
    wipeState(keyed);
    return done;
}

std::u16string clsRC4::DecryptString(std::u16string& Text, const std::u16string& Key, bool IsTextIn64) {
    if (IsTextIn64) Text = Decode64(Text);
    std::string bytes = cp1251::toBytes(Text);
    DecryptByte(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), Key);
    return cp1251::toText(bytes);
}

}  // namespace kestravon
