#pragma once
#include <QIcon>

namespace kestravon {

// The window's own icon: one 16 x 16 image in 24-bit colour, a shield with a key hole.
QIcon windowIcon16();

}  // namespace kestravon
