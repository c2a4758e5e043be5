#pragma once
// Test data and scratch files.
#include <cstdint>
#include <filesystem>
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
