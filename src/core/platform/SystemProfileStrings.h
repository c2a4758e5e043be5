#pragma once
// The system's profile-file functions on Windows, GetPrivateProfileStringW and WritePrivateProfileStringW,
// given and giving texts as the A functions do: NUL-terminated code page 1251 bytes, a null pointer for an
// absent argument, and the file name as the file's path in UTF-8. The settings' profile service
// (settings/ProfileService.h) decides when they are used and what they may be asked.
#include <cstdint>

namespace kestravon {

// How Windows keeps the text of an INI file: a file that starts with a byte-order mark as Unicode, any
// other in the system's ANSI code page.
enum class SystemProfileForm { AnsiCodePage, Unicode };

#ifdef _WIN32
// Windows keeps a file that is not Unicode in the system's ANSI code page, so each text goes in as the
// characters that this code page gives our bytes, and the file receives exactly those bytes; into a
// Unicode file each text goes as the characters that code page 1251 gives our bytes. The file name goes in
// as the characters it names. A name without a full path is taken from the current folder. The buffer
// holds size bytes, at least one.
std::uint32_t systemGetProfileString(SystemProfileForm form, const char* section, const char* key,
                                     const char* defaultText, char* buffer, std::uint32_t size, const char* fileName);
std::int32_t systemWriteProfileString(SystemProfileForm form, const char* section, const char* key, const char* text,
                                      const char* fileName);

// Whether the system's ANSI code page gives every byte a character of its own that turns into that byte
// again; where it does not (a code page of several bytes per character, such as Japanese or UTF-8), the
// functions would change the bytes.
bool systemCodePageKeepsBytes();
#endif

}  // namespace kestravon
