#pragma once
// What keeping a window's placement needs of the window and of the screen it is shown on. Positions and
// sizes are in twips (1,440 to the inch), the window's outer edges, as the INI file stores them.
#include <cstdint>
#include <stdexcept>

namespace kestravon {

struct ScreenTwips {
    double width, height;  // of the primary screen
    double twipsPerPixelX, twipsPerPixelY;
};

class PlaceableWindow {
public:
    static constexpr int kMinimised = 1;
    static constexpr int kMaximised = 2;  // any other state is normal

    virtual ~PlaceableWindow() = default;

    virtual int WindowState() const = 0;
    virtual void WindowState(int state) = 0;
    virtual double Left() const = 0;
    virtual double Top() const = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    virtual void Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
    virtual ScreenTwips Screen() const = 0;
};

// A member that the window behind a PlaceableWindow cannot provide, or a request that it refuses.
class WindowPlacementError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kestravon
