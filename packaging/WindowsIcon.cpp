// Writes the Windows program's icon at build time, from the very picture of the Linux window's icon: one
// 16 x 16 image in 24-bit colour, in the .ico form that the resource compiler takes. Built and run on the
// build machine, also for a cross build.
//
//   kestravon_windows_icon OUTPUT.ico
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "WindowIconPicture.h"

namespace {

struct Colour {
    std::uint8_t red, green, blue;
};

constexpr int kSize = 16;
constexpr int kMaskRowBytes = 4;  // 16 bits of the transparency mask, each row padded to 4 bytes

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The XPM's palette: lines "<character> c #RRGGBB".
std::map<char, Colour> palette(int colours) {
    std::map<char, Colour> found;
    for (int i = 1; i <= colours; ++i) {
        const char* line = kestravon::kWindowIconXpm[i];
        const unsigned long rgb = std::strtoul(std::strchr(line, '#') + 1, nullptr, 16);
        found[line[0]] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                          static_cast<std::uint8_t>(rgb)};
    }
    return found;
}

std::vector<std::uint8_t> iconFile() {
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (std::sscanf(kestravon::kWindowIconXpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
        width != kSize || height != kSize || perPixel != 1) {
        std::fprintf(stderr, "the window's icon is not a 16 x 16 picture of one character a pixel\n");
        std::exit(1);
    }
    const std::map<char, Colour> colourOf = palette(colours);

    std::vector<std::uint8_t> image;  // the bitmap's header, its colours bottom row first, then the mask
    put32(image, 40);
    put32(image, kSize);
    put32(image, 2 * kSize);  // the colours and the mask, one above the other
    put16(image, 1);
    put16(image, 24);
    put32(image, 0);
    put32(image, kSize * kSize * 3 + kSize * kMaskRowBytes);
    for (int i = 0; i < 4; ++i) put32(image, 0);
    for (int row = kSize - 1; row >= 0; --row) {
        const char* pixels = kestravon::kWindowIconXpm[1 + colours + row];
        for (int x = 0; x < kSize; ++x) {
            const Colour colour = colourOf.at(pixels[x]);
            image.insert(image.end(), {colour.blue, colour.green, colour.red});
        }
    }
    image.insert(image.end(), kSize * kMaskRowBytes, 0);  // every pixel shows, as in the window's icon

    std::vector<std::uint8_t> file;
    put16(file, 0);
    put16(file, 1);  // an icon
    put16(file, 1);  // of one image
    file.insert(file.end(), {kSize, kSize, 0, 0});
    put16(file, 1);
    put16(file, 24);
    put32(file, static_cast<std::uint32_t>(image.size()));
    put32(file, 6 + 16);  // the image follows the directory
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestravon_windows_icon OUTPUT.ico\n");
        return 2;
    }
    const std::vector<std::uint8_t> file = iconFile();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
