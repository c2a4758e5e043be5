// Draws the program's icons for the desktop's icon theme at build time: the window's own 16 x 16 shield
// with its key hole, unchanged at 16 pixels and drawn smoothly at the larger sizes.
//
//   kestravon_theme_icons OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/SIZExSIZE/apps/kestravon.png
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "WindowIcon.h"

namespace {

// The colours of the window's icon.
const QColor kShieldEdge(0x1F, 0x4E, 0x8C);
const QColor kShieldFace(0x5B, 0x8F, 0xD6);
const QColor kKeyHole(0xF2, 0xC2, 0x30);

constexpr int kGrid = 16;  // the drawing below is laid out on the 16 x 16 grid of the window's icon

// The window's icon stands on white; on a desktop the shield should stand on whatever lies behind it.
QImage pixelIcon() {
    QImage image = kestravon::windowIconImage16().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0xFF, 0xFF, 0xFF)) image.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return image;
}

// The shield's outline through the middle of its one-cell edge: flat top, straight sides, a rounded point.
QPainterPath shieldOutline() {
    QPainterPath path;
    path.moveTo(2.5, 1.5);
    path.lineTo(13.5, 1.5);
    path.lineTo(13.5, 8.0);
    path.cubicTo(13.5, 11.0, 10.8, 13.3, 8.0, 14.6);
    path.cubicTo(5.2, 13.3, 2.5, 11.0, 2.5, 8.0);
    path.closeSubpath();
    return path;
}

// A round head and a stem that widens downwards, where the window's icon has them; both in one colour
// and without an edge, so that they show as one shape.
void paintKeyHole(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kKeyHole);
    painter.drawEllipse(QPointF(8.0, 5.0), 2.0, 2.0);
    const QPointF stem[] = {{7.0, 6.0}, {9.0, 6.0}, {10.0, 9.0}, {6.0, 9.0}};
    painter.drawPolygon(stem, 4);
}

QImage smoothIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(static_cast<double>(size) / kGrid, static_cast<double>(size) / kGrid);
    painter.setPen(QPen(kShieldEdge, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(kShieldFace);
    painter.drawPath(shieldOutline());
    paintKeyHole(painter);
    painter.end();
    return image;
}

bool writeIcon(const QString& outputFolder, int size) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outputFolder).arg(size);
    if (!QDir().mkpath(folder)) return false;
    const QImage image = size == kGrid ? pixelIcon() : smoothIcon(size);
    return image.save(folder + QStringLiteral("/kestravon.png"), "PNG");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QString outputFolder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < kGrid || !writeIcon(outputFolder, size)) {
            std::fprintf(stderr, "%s: cannot write the %s pixel icon into %s\n", argv[0], argv[i], argv[1]);
            return 1;
        }
    }
    return 0;
}
