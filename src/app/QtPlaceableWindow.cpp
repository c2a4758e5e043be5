/*
 * Converts between Qt's pixels and twips at every read and move, taking the factors afresh from
 * the primary screen. The widget is reached only through window(), which throws rather than use
 * one that is destroyed or embedded. Positions and sizes mean the outer frame, both when read and
 * when set.
 */
#include "QtPlaceableWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace kestravon {
namespace {

constexpr double kTwipsPerInch = 1440;
// Cleared together before a new state is set; other flags, such as Qt::WindowActive, are kept.
constexpr Qt::WindowStates kSizeStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

QScreen& primaryScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) throw WindowPlacementError("there is no screen");
    return *screen;
}

double twipsPerPixelX() { return kTwipsPerInch / primaryScreen().logicalDotsPerInchX(); }
double twipsPerPixelY() { return kTwipsPerInch / primaryScreen().logicalDotsPerInchY(); }

// Rounds to the nearest pixel: at 96 dots per inch a pixel is 15 twips, so 100 twips give 7.
int pixels(std::int32_t twips, double twipsPerPixel) { return static_cast<int>(std::lround(twips / twipsPerPixel)); }

}  // namespace

QWidget& QtPlaceableWindow::window() const {
    if (window_.isNull()) throw WindowPlacementError("the window is gone");
    if (!window_->isWindow()) throw WindowPlacementError("the widget is no top-level window");
    return *window_;
}

int QtPlaceableWindow::WindowState() const {
    const Qt::WindowStates states = window().windowState();
    // Tested first, since a minimised window can carry the maximised flag too.
    if (states.testFlag(Qt::WindowMinimized)) return kMinimised;
    if (states.testFlag(Qt::WindowMaximized)) return kMaximised;
    return 0;
}

void QtPlaceableWindow::WindowState(int state) {
    QWidget& widget = window();
    Qt::WindowStates states = widget.windowState() & ~kSizeStates;
    if (state == kMinimised) states |= Qt::WindowMinimized;
    if (state == kMaximised) states |= Qt::WindowMaximized;
    widget.setWindowState(states);
}

double QtPlaceableWindow::Left() const { return window().frameGeometry().x() * twipsPerPixelX(); }
double QtPlaceableWindow::Top() const { return window().frameGeometry().y() * twipsPerPixelY(); }
double QtPlaceableWindow::Width() const { return window().frameGeometry().width() * twipsPerPixelX(); }
double QtPlaceableWindow::Height() const { return window().frameGeometry().height() * twipsPerPixelY(); }

void QtPlaceableWindow::Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    QWidget& widget = window();
    // move() places the frame but resize() sets the size inside it, so the frame's share is taken
    // off: 3000 twips at 15 a pixel, with 2 pixels of frame, give 198.
    const QSize frame = widget.frameGeometry().size() - widget.geometry().size();
    widget.move(pixels(left, twipsPerPixelX()), pixels(top, twipsPerPixelY()));
    widget.resize(pixels(width, twipsPerPixelX()) - frame.width(), pixels(height, twipsPerPixelY()) - frame.height());
}

ScreenTwips QtPlaceableWindow::Screen() const {
    const QRect area = primaryScreen().geometry();
    return {area.width() * twipsPerPixelX(), area.height() * twipsPerPixelY(), twipsPerPixelX(), twipsPerPixelY()};
}

}  // namespace kestravon
