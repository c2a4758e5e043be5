// The file and string members of clsRC4.
#include <stdexcept>

#include "cipher/FileCiphering.h"
#include "cipher/RC4Keystream.h"
#include "cipher/clsRC4.h"
#include "platform/File.h"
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

// What the decoder makes of each byte of a Base64 file: the value of the low 8 bits of the byte's
// code page 1251 character, exactly as if the file had been read as text first.
Base64ValueTable valuesOfAnsiBytes(const Base64ValueTable& valuesOfLowBits) {
    Base64ValueTable values{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        values[byte] = valuesOfLowBits[cp1251::toUnit(static_cast<std::uint8_t>(byte)) & 0xFF];
    }
    return values;
}

// A symbolic link that leads nowhere is an output that exists too: replacing it would lose the link.
bool outputExists(const std::u16string& path) { return entryExists(platformPath(path)); }

}  // namespace

bool clsRC4::EncryptFile_(const std::u16string& InFile, const std::u16string& OutFile, bool Overwrite,
                          const std::u16string& Key, bool OutputIn64) noexcept {
    try {
        if (!FileExists(InFile)) return false;
        if (!Overwrite && outputExists(OutFile)) return false;
        InputFile input = openInputFile(platformPath(InFile));
        RC4Keystream keystream = startKeystream(Key);
        if (OutputIn64) useBase64Tables();
        encipherInBlocks(input, platformPath(OutFile), keystream, OutputIn64 ? &Base64Alphabet : nullptr);
        return true;
    } catch (...) {
        FileCipherFailureRecord::keep(std::current_exception());
        return false;
    }
}

bool clsRC4::DecryptFile_(const std::u16string& InFile, const std::u16string& OutFile, bool Overwrite,
                          const std::u16string& Key, bool IsFileIn64) noexcept {
    try {
        if (!FileExists(InFile)) return false;
        if (!Overwrite && outputExists(OutFile)) return false;
        InputFile input = openInputFile(platformPath(InFile));
        Base64ValueTable base64Values{};
        if (IsFileIn64) {
            useBase64Tables();
            base64Values = valuesOfAnsiBytes(Base64Reverse);
        }
        RC4Keystream keystream = startKeystream(Key);
        decipherInBlocks(input, platformPath(OutFile), keystream, IsFileIn64 ? &base64Values : nullptr);
        return true;
    } catch (...) {
        FileCipherFailureRecord::keep(std::current_exception());
        return false;
    }
}

std::u16string clsRC4::DecryptString(std::u16string& Text, const std::u16string& Key, bool IsTextIn64) {
    if (IsTextIn64) Text = Decode64(Text);
    std::string bytes = cp1251::toBytes(Text);
    DecryptByte(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), Key);
    return cp1251::toText(bytes);
}

bool clsRC4::FileExists(const std::u16string& path) noexcept {
    try {
        return fileLength(platformPath(path)).has_value();
    } catch (...) {
        return false;
    }
}

}  // namespace kestravon
