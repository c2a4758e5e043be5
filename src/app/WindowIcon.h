#pragma once
#include <QIcon>
#include <QImage>

namespace kestravon {

// The window's own icon: one 16 x 16 image in 24-bit colour, a shield with a key hole.
QIcon windowIcon16();

// The same picture as an image, which needs no running application (the build draws theme icons from it).
QImage windowIconImage16();

}  // namespace kestravon
