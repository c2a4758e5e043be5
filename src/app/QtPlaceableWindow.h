#pragma once
// A Qt top-level widget as a PlaceableWindow, so that cInifile can keep its placement. Twips come from
// the primary screen's logical resolution; the outer edges include the window manager's frame once the
// window is shown.
#include <QPointer>
#include <QWidget>

#include "settings/PlaceableWindow.h"

namespace kestravon {

class QtPlaceableWindow final : public PlaceableWindow {
public:
    explicit QtPlaceableWindow(QWidget* window) : window_(window) {}

    int WindowState() const override;
    void WindowState(int state) override;
    double Left() const override;
    double Top() const override;
    double Width() const override;
    double Height() const override;
    void Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
    ScreenTwips Screen() const override;

private:
    // Throws WindowPlacementError once the widget is gone or when it is no top-level window.
    QWidget& window() const;

    QPointer<QWidget> window_;
};

}  // namespace kestravon
