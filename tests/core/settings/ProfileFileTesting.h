#pragma once
// Calls of the profile-file service with optional texts in place of null pointers, and INI files of
// code page 1251 bytes written from ordinary text.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "TestFiles.h"
#include "platform/cp1251.h"
#include "settings/ProfileFile.h"

namespace kestravon::test {

using Arg = std::optional<std::string>;

inline const char* pointer(const Arg& arg) { return arg ? arg->c_str() : nullptr; }

inline std::string ansi(std::u16string_view text) { return cp1251::toBytes(text); }

// Names each followed by a NUL, in code page 1251.
inline std::string nameList(std::initializer_list<std::u16string_view> names) {
    std::string list;
    for (const auto name : names) list.append(ansi(name)).push_back('\0');
    return list;
}

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline std::string textOf(const std::filesystem::path& path) {
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

struct ReadResult {
    std::uint32_t count;
    std::string buffer;  // the whole buffer, NULs included
    std::string placed() const { return buffer.substr(0, count); }
};

inline ReadResult readProfile(const Arg& section, const Arg& key, const Arg& defaultText, std::uint32_t size,
                              const std::filesystem::path& file) {
    std::string buffer(size, '\x7F');
    const std::string fileName = file.string();
    const std::uint32_t count = GetPrivateProfileStringA(pointer(section), pointer(key), pointer(defaultText),
                                                         buffer.data(), size, fileName.c_str());
    return {count, buffer};
}

inline std::int32_t writeProfile(const Arg& section, const Arg& key, const Arg& text,
                                 const std::filesystem::path& file) {
    const std::string fileName = file.string();
    return WritePrivateProfileStringA(pointer(section), pointer(key), pointer(text), fileName.c_str());
}

}  // namespace kestravon::test
