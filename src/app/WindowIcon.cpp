#include "WindowIcon.h"

#include <QImage>
#include <QPixmap>

#include "WindowIconPicture.h"

namespace kestravon {

// Needs a running QGuiApplication, because it goes through QPixmap.
QIcon windowIcon16() { return QIcon(QPixmap::fromImage(windowIconImage16())); }

QImage windowIconImage16() { return QImage(kWindowIconXpm).convertToFormat(QImage::Format_RGB888); }

}  // namespace kestravon
