/*
 * Keeps the 16 x 16 shield as XPM text in the source and turns it into an image or icon.
 */
#include "WindowIcon.h"

#include <QImage>
#include <QPixmap>

namespace kestravon {
namespace {

// clang-format off
const char* const kShieldXpm[] = {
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

}  // namespace

// Needs a running QGuiApplication, because it goes through QPixmap.
QIcon windowIcon16() { return QIcon(QPixmap::fromImage(windowIconImage16())); }

// None of the four colours is transparent, so RGB888 drops nothing.
QImage windowIconImage16() { return QImage(kShieldXpm).convertToFormat(QImage::Format_RGB888); }

}  // namespace kestravon
