#pragma once
// What no write of the profile-file service may do, whichever service it is: change the structure of the
// file rather than one value. Texts are code page 1251 bytes; a null key or text is absent.
namespace kestravon::ini {

// A CR or LF in any name or text, "]" in the section name, "=" in the key, or a key starting with ";"
// or "[" would make other lines of the file, or another section or key, out of one write.
bool wouldChangeStructure(const char* section, const char* key, const char* text);

}  // namespace kestravon::ini
