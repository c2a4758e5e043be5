#pragma once
// SHA-256, for comparing long outputs with the digests kept in the test data.
#include <cstdint>
#include <span>
#include <string>

namespace kestravon::test {

// Lower-case hexadecimal digest.
std::string sha256Hex(std::span<const std::uint8_t> data);

}  // namespace kestravon::test
