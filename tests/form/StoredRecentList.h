#pragma once
// The recent list as set.ini holds it, read back as any program reads it, apart from the window.
#include <filesystem>
#include <string>
#include <vector>

namespace kestravon::test {

// The ten entries of section List, keys "0" (newest) to "9"; "(none)" where a key is missing.
std::vector<std::u16string> storedRecentList(const std::filesystem::path& setIni);

}  // namespace kestravon::test
