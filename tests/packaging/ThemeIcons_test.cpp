// The theme icons drawn at build time show the window's own picture at every size.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdlib>

#include "WindowIcon.h"

namespace kestravon {
namespace {

QImage themeIcon(int size) {
    const QString path = QStringLiteral(KESTRAVON_THEME_ICON_FOLDER "/%1x%1/apps/kestravon.png").arg(size);
    QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// What the desktop should show for a pixel of the window's icon: its colour, or nothing for the white
// around the shield.
QColor expectedColour(const QImage& windowIcon, int x, int y) {
    const QRgb pixel = windowIcon.pixel(x, y);
    return pixel == qRgb(0xFF, 0xFF, 0xFF) ? QColor(Qt::transparent) : QColor(pixel);
}

bool sameColour(const QColor& actual, const QColor& expected) {
    if (expected.alpha() == 0) return actual.alpha() == 0;
    const int tolerance = 8;
    return actual.alpha() == 255 && std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// A cell whose eight neighbours share its colour lies well inside one region of the picture.
bool insideOneRegion(const QImage& windowIcon, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= 16 || ny >= 16) continue;
            if (windowIcon.pixel(nx, ny) != windowIcon.pixel(x, y)) return false;
        }
    }
    return true;
}

TEST(ThemeIcons, At16PixelsTheIconIsTheWindowsOwnOnATransparentGround) {
    const QImage windowIcon = windowIconImage16();
    const QImage icon = themeIcon(16);
    ASSERT_EQ(icon.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(QColor::fromRgba(icon.pixel(x, y)), expectedColour(windowIcon, x, y)) << x << "," << y;
        }
    }
}

TEST(ThemeIcons, LargerIconsKeepTheShieldAndTheKeyHoleWhereTheWindowsIconHasThem) {
    const QImage windowIcon = windowIconImage16();
    for (const int size : {32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = themeIcon(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        int compared = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (!insideOneRegion(windowIcon, x, y)) continue;
                const int centreX = (2 * x + 1) * size / 32, centreY = (2 * y + 1) * size / 32;
                const QColor actual = QColor::fromRgba(icon.pixel(centreX, centreY));
                EXPECT_TRUE(sameColour(actual, expectedColour(windowIcon, x, y)))
                    << "cell " << x << "," << y << " is " << actual.name(QColor::HexArgb).toStdString();
                ++compared;
            }
        }
        EXPECT_GT(compared, 60);  // the white ground, the face and the key hole all take part
    }
}

}  // namespace
}  // namespace kestravon
