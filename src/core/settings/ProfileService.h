#pragma once
// The profile-file service that cInifile calls for each single read or write of an INI file: the
// program's own (ProfileFile.h), and on Windows also the system's (kernel32). Both take and give texts
// as the A functions of Windows do, NUL-terminated code page 1251 bytes with a null pointer for an absent
// argument, and the file name as the file's path in UTF-8. Both keep an INI file without a byte-order
// mark as lines of code page 1251 bytes and one with a mark as UTF-8 or UTF-16 text, so that a file
// written by either reads the same with the other, on any system.
#include <cstdint>
#include <string_view>

namespace kestravon {

class ProfileService {
public:
    virtual ~ProfileService() = default;

    // The forms and results of GetPrivateProfileStringA and WritePrivateProfileStringA (ProfileFile.h).
    virtual std::uint32_t getString(const char* section, const char* key, const char* defaultText, char* buffer,
                                    std::uint32_t size, const char* fileName) const = 0;
    virtual std::int32_t writeString(const char* section, const char* key, const char* text,
                                     const char* fileName) const = 0;

    // "own" or "system", for reports and test names.
    virtual std::string_view name() const = 0;
};

// The program's own service, on every system.
const ProfileService& ownProfileService();

#ifdef _WIN32
// The system's GetPrivateProfileStringW and WritePrivateProfileStringW. Windows keeps a file that is
// not Unicode in the system's ANSI code page, so each text goes in as the characters that this code
// page gives our bytes, and the file receives exactly those bytes; into a file with a byte-order mark,
// which Windows keeps as Unicode, each text goes as the characters that code page 1251 gives our bytes.
// The file name goes in as the characters it names. Where the system's code page cannot carry every
// byte (a code page of several bytes per character, such as Japanese or UTF-8), the service would
// change the bytes: then it must not be used.
const ProfileService& systemProfileService();
bool systemProfileServiceKeepsBytes();
#endif

// What cInifile uses unless it is given another: the system's service on Windows wherever it keeps our
// bytes, else the program's own.
const ProfileService& platformProfileService();

}  // namespace kestravon
