#pragma once
// A picture as a PNG file, for a test to look at what the window showed: stored without compression,
// which any reader of PNG files reads.
#include <cstdint>
#include <string>
#include <vector>

namespace kestravon::test {

// rgb holds the rows top first, three bytes a pixel. False when the file cannot be written.
bool writePng(const std::wstring& file, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace kestravon::test
