#pragma once
// The read forms of the profile-file service on a file's content already parsed, so that they can be
// checked on any content without a file: GetPrivateProfileStringA is this on what it reads from disk.
#include <cstdint>

#include "settings/IniDocument.h"

namespace kestravon {

// As GetPrivateProfileStringA (see ProfileFile.h), with document null for a file that is missing or
// cannot be read. Needs a buffer of at least size bytes and size > 0.
std::uint32_t readProfileString(const ini::IniDocument* document, const char* section, const char* key,
                                const char* defaultText, char* buffer, std::uint32_t size);

}  // namespace kestravon
