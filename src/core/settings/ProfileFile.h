#pragma once
// The profile-file service: single reads and writes of INI files in the two forms that Windows programs
// know, so that files written there read the same here and the other way round. Every text is a
// NUL-terminated string of code page 1251 bytes; a null pointer is an absent argument, which is not the
// same as an empty text. The file name is the file's path in UTF-8, the program's form of paths, so that
// it names the file whatever its letters. Each call opens, reads and (for a write) replaces the file
// within itself.
//
// The file's form, and how it is read and written: docs/ini-files.md (in short, IniDocument.h). Whatever
// the file holds, texts come and go as code page 1251; a file with a byte-order mark keeps its UTF-8 or
// UTF-16 text.
#include <cstdint>

namespace kestravon {

// Reads into buffer, always NUL-terminated, and returns the number of bytes placed before the final NUL.
// - section and key given: the key's value, or defaultText when the file, the section or the key is
//   missing. Cut to size - 1 bytes.
// - key absent: the names of the section's keys, each followed by a NUL, then one more NUL; cut to
//   size - 2 bytes. A missing section or file gives defaultText as above.
// - section absent: the names of the file's sections in the same form; a missing file gives defaultText.
// An absent defaultText is empty; its trailing blanks are cut.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                       std::uint32_t size, const char* fileName);

// Nonzero on success, 0 on failure.
// - all given: sets the key to text, creating the key, the section and the file as needed.
// - text absent: removes the key.
// - key absent: removes the section with all its keys; text, if any, is not stored.
// Refused with 0 and no change: an absent section or file name, what would change the file's structure
// (IniStructure.h), and what would make a file without a byte-order mark start with the bytes of one. A
// missing folder, a file or folder that may not be written, and any failure of the file system give 0
// too and leave the old file exactly as it was: the new content replaces it whole, through a flushed
// temporary file in the same folder, keeping its permissions. Once it has replaced the file, the write
// is done: a failure to flush the folder after that is not reported.
std::int32_t WritePrivateProfileStringA(const char* section, const char* key, const char* text, const char* fileName);

}  // namespace kestravon
