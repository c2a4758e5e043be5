#pragma once
// The program's cipher: RC4 keyed by a 16-bit key string, applied in place to byte arrays, to whole
// files and to strings, with a Base64 codec to hold enciphered bytes as text.
//
// The key bytes are the key string converted through code page 1251, one byte per 16-bit unit, and
// the key length is the key string's number of units. Every ciphering call starts the keystream
// afresh at its first byte. Database applications reproduce exactly this to read a protected file.
//
// The key string and the state it gives are wiped when the object goes, and when another key (or none)
// takes their place.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/Base64Tables.h"
#include "cipher/FileCiphering.h"
#include "cipher/RC4KeySchedule.h"

namespace kestravon {

class clsRC4 {
public:
    clsRC4() = default;
    clsRC4(const clsRC4& other) = default;
    clsRC4& operator=(const clsRC4& other);
    ~clsRC4();

    // Base64: the standard alphabet with "=" padding, in lines of 76 characters joined by CR LF
    // with no line break after the last line.

    // The empty text gives the empty text; otherwise the decoded bytes read as code page 1251 text.
    // Throws Base64InputError like DecodeArray64.
    std::u16string Decode64(const std::u16string& sInput);
    // Every CR LF pair and every "=" is dropped wherever it stands; of every other unit only the low
    // 8 bits count, and a character outside the alphabet counts as "A". Nothing is validated.
    // Throws Base64InputError when no character is left to decode, the empty text included.
    std::vector<std::uint8_t> DecodeArray64(std::u16string_view sInput);
    // The text of the code page 1251 bytes of sInput; the empty text for the empty text.
    std::u16string Encode64(const std::u16string& sInput);
    // The empty text for no bytes, and also when encoding fails (for want of memory).
    std::u16string EncodeArray64(std::span<const std::uint8_t> bytInput) noexcept;

    // Enciphers InFile whole into OutFile, as raw bytes or as the text of EncodeArray64 (cipherFile). False,
    // with both files as they were, when InFile is missing or empty, when OutFile exists (a symbolic link
    // that leads nowhere included) and Overwrite is false, when OutFile is not an ordinary file (a folder, a
    // device, a FIFO, a socket: never replaced), or on any failure; no temporary file stays behind. InFile
    // and OutFile may be the same file. The new OutFile is complete and on the disk before it takes the old
    // one's place, with the old one's owner, group and permissions.
    bool EncryptFile_(const std::u16string& InFile, const std::u16string& OutFile, bool Overwrite,
                      const std::u16string& Key = {}, bool OutputIn64 = false) noexcept;
    // The reverse of EncryptFile_; with IsFileIn64 the file is read as Base64 text in code page 1251,
    // and a text without any character to decode is a failure.
    bool DecryptFile_(const std::u16string& InFile, const std::u16string& OutFile, bool Overwrite,
                      const std::u16string& Key = {}, bool IsFileIn64 = false) noexcept;
    void DecryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key = {});
    // Deciphers the code page 1251 bytes of Text. With IsTextIn64, Text is first replaced by its
    // Decode64 (so the caller sees the decoded text afterwards) and Base64InputError may arise.
    std::u16string DecryptString(std::u16string& Text, const std::u16string& Key = {}, bool IsTextIn64 = false);
    // A non-empty Key becomes the object's key first; an empty one keeps the key already held.
    void EncryptByte(std::span<std::uint8_t> byteArray, const std::u16string& Key = {});
    // Write-only key property. Writing the key already held changes nothing; writing the empty key
    // returns the object to the key-less state of a new object.
    void Key(const std::u16string& New_Value);

private:
    void InitBase64Tables();

    // Fills the Base64 tables on their first use.
    void useBase64Tables();
    // Applies a non-empty key, then starts the keystream afresh.
    RC4Keystream startKeystream(const std::u16string& key);
    // Makes key the object's key, with the state its key schedule gave (all zero for the empty key), in place
    // of the key held, which is wiped; the same key again changes nothing.
    void takeKey(const std::u16string& key, const RC4State& keyed);
    // EncryptFile_ and DecryptFile_. The object takes a non-empty key only once the file reaches the
    // cipher, as EncryptByte would take it there.
    bool cipherWholeFile(CipherDirection direction, const std::u16string& inFile, const std::u16string& outFile,
                         bool overwrite, const std::u16string& key, bool base64) noexcept;

    std::u16string CurrentKey;
    // The state after the key schedule; all zero while no key is held, which makes every keystream
    // byte zero. Ciphering works on a copy and never writes it back.
    RC4State SBox{};
    // All zero until the codec first needs them.
    Base64AlphabetTable Base64Alphabet{};
    Base64ValueTable Base64Reverse{};
};

}  // namespace kestravon
