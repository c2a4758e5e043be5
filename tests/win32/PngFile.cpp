/*
 * Builds a whole PNG in memory, then writes it to disk in one go. writePng puts the rows in one
 * buffer, storedZlib wraps them without compressing, and chunk frames each part with its length
 * and CRC. The chunks must be appended in the order IHDR, IDAT, IEND.
 */
#include "PngFile.h"

#include <cstdio>

namespace kestravon::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The mask is all ones when the low bit is set, else zero, so the polynomial goes in
        // without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so it starts here.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// The rows, each after its filter byte 0, as a zlib stream of stored blocks.
Bytes storedZlib(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465. Empty
    // input still gets one final block.
    for (std::size_t at = 0; at < raw.size() || raw.empty(); at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        out.push_back(at + length >= raw.size() ? 1 : 0);
        // Low byte first, unlike put32.
        out.insert(out.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                               static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (raw.empty()) break;
    }
    // Adler-32 of the uncompressed bytes, high byte first.
    put32(out, (b << 16) | a);
    return out;
}

}  // namespace

bool writePng(const std::wstring& file, int width, int height, const std::vector<std::uint8_t>& rgb) {
    Bytes raw;
    for (int row = 0; row < height; ++row) {
        raw.push_back(0);
        // rgb must hold at least width * height * 3 bytes; nothing here checks it.
        const auto start = rgb.begin() + static_cast<std::ptrdiff_t>(row) * width * 3;
        raw.insert(raw.end(), start, start + width * 3);
    }
    Bytes header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a channel, RGB
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", storedZlib(raw));
    chunk(png, "IEND", {});
    std::FILE* out = _wfopen(file.c_str(), L"wb");
    if (!out) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // fclose comes first so that the file is closed even after a short write; it can also report a
    // failed flush.
    return std::fclose(out) == 0 && written;
}

}  // namespace kestravon::test
