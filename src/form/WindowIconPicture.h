#pragma once
// The picture of the window's icon, one 16 x 16 image in 24-bit colour: a shield with a key hole. It is
// written once, as an XPM image, for every window and every icon drawn from it (Qt's window icon, the
// desktop's theme icons, the Windows program's .ico).
namespace kestravon {

// clang-format off
inline const char* const kWindowIconXpm[] = {
    "16 16 4 1",
    ". c #FFFFFF",
    "b c #1F4E8C",
    "l c #5B8FD6",
    "y c #F2C230",
    "................",
    "..bbbbbbbbbbbb..",
    "..bllllllllllb..",
    "..bllllyyllllb..",
    "..blllyyyylllb..",
    "..blllyyyylllb..",
    "..bllllyyllllb..",
    "..bllllyyllllb..",
    "...bllyyyyllb...",
    "...bllllllllb...",
    "....bllllllb....",
    "....bllllllb....",
    ".....bllllb.....",
    "......bllb......",
    ".......bb.......",
    "................",
};
// clang-format on

}  // namespace kestravon
