#pragma once
// Test data and scratch files.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestravon::test {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path testDataPath(std::string_view name);

Bytes readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const Bytes& bytes);
// Bytes of a pattern that differs from position to position, so misplaced bytes show.
Bytes patternBytes(std::size_t length, std::uint8_t seed = 0);

Bytes bytesFromHex(std::string_view hex);
std::string hexFromBytes(const Bytes& bytes);

// Paths as the core takes and gives them, UTF-8 on every system (path::string() is in the ANSI code
// page on Windows).
std::string utf8Path(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(std::string_view utf8Path);

// What tells a file apart from every other on its disk, and who may write it: device, inode and mode
// bits on POSIX systems; volume, file index and attributes on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint32_t access = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity identityOf(const std::filesystem::path& path);
std::ostream& operator<<(std::ostream& out, const FileIdentity& identity);

#ifdef _WIN32
// The Win32 attributes of a file (FILE_ATTRIBUTE_HIDDEN ...).
unsigned long fileAttributes(const std::filesystem::path& path);
void addFileAttributes(const std::filesystem::path& path, unsigned long attributes);
#endif
// Whether the tests run under Wine rather than on Windows itself (never on other systems).
bool runsUnderWine();

// A fresh folder that is removed with everything in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // Copies a file of the test data into the folder and makes it writable.
    std::filesystem::path copyOf(std::string_view testDataName) const;

private:
    std::filesystem::path path_;
};

}  // namespace kestravon::test
