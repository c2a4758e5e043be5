// Listing the keys of a section of 160,000 keys, and the sections of a file of 160,000 sections, through
// the program's own profile service, beside reading one value of the same file (the last, so that the
// whole file is read and searched). Both parse the whole file on every call; the listing also gives each
// name once whatever its case, so the ratio (reading's time over listing's) shows what that costs. The
// list buffer takes every name, so that none is left out of the work.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "settings/ProfileFile.h"

namespace kestravon::bench {
namespace {

constexpr int kNames = 160000;

std::string numbered(const char* prefix, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%06d", prefix, number);
    return name;
}

std::string valueOf(int number) { return numbered("C:\\db\\", number).append(".mdb"); }

struct IniFile {
    std::filesystem::path path;
    std::uint64_t size = 0;

    IniFile(const char* name, const std::string& content)
        : path(std::filesystem::temp_directory_path() / name), size(content.size()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    ~IniFile() { std::filesystem::remove(path); }
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
};

const IniFile& manyKeys() {
    static const IniFile file("kestravon-bench-keys.ini", [] {
        std::string content = "[List]\r\n";
        for (int i = 0; i < kNames; ++i) {
            content.append(numbered("key", i)).append("=").append(valueOf(i)).append("\r\n");
        }
        return content;
    }());
    return file;
}

const IniFile& manySections() {
    static const IniFile file("kestravon-bench-sections.ini", [] {
        std::string content;
        for (int i = 0; i < kNames; ++i) {
            content.append("[").append(numbered("section", i)).append("]\r\n");
            content.append("k=").append(std::to_string(i)).append("\r\n");
        }
        return content;
    }());
    return file;
}

// Every name and its NUL, the closing NUL, and the final NUL of every read.
std::vector<char> bufferForEvery(std::size_t nameLength) { return std::vector<char>(kNames * (nameLength + 1) + 2); }

void listOrFail(const char* section, std::vector<char>& buffer, const IniFile& file, std::size_t nameLength) {
    const std::uint32_t count = GetPrivateProfileStringA(section, nullptr, nullptr, buffer.data(),
                                                         static_cast<std::uint32_t>(buffer.size()), file.path.c_str());
    if (count != kNames * (nameLength + 1)) throw std::runtime_error("the listing left names out");
}

void readLastOrFail(const char* section, const char* key, const char* expected, const IniFile& file) {
    char value[255];
    GetPrivateProfileStringA(section, key, nullptr, value, sizeof value, file.path.c_str());
    if (std::string(value) != expected) throw std::runtime_error("the value was not found");
}

void ListingKeys_vs_ReadingOneValue(benchmark::State& state) {
    const IniFile& file = manyKeys();
    const std::string lastKey = numbered("key", kNames - 1);
    const std::string lastValue = valueOf(kNames - 1);
    std::vector<char> buffer = bufferForEvery(lastKey.size());
    runSideBySide(
        state, file.size, [&] { listOrFail("List", buffer, file, lastKey.size()); },
        [&] { readLastOrFail("List", lastKey.c_str(), lastValue.c_str(), file); });
}

void ListingSections_vs_ReadingOneValue(benchmark::State& state) {
    const IniFile& file = manySections();
    const std::string lastSection = numbered("section", kNames - 1);
    const std::string lastValue = std::to_string(kNames - 1);
    std::vector<char> buffer = bufferForEvery(lastSection.size());
    runSideBySide(
        state, file.size, [&] { listOrFail(nullptr, buffer, file, lastSection.size()); },
        [&] { readLastOrFail(lastSection.c_str(), "k", lastValue.c_str(), file); });
}

BENCHMARK(ListingKeys_vs_ReadingOneValue)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListingSections_vs_ReadingOneValue)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestravon::bench
