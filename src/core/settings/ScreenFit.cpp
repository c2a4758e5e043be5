#include "settings/ScreenFit.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kestravon {
namespace {

constexpr double kMarginPixels = 4;

std::int32_t farEdge(std::int32_t start, std::int32_t extent) {
    const std::int64_t edge = std::int64_t{start} + extent;
    if (edge < std::numeric_limits<std::int32_t>::min() || edge > std::numeric_limits<std::int32_t>::max()) {
        throw std::overflow_error("a window edge lies beyond the 32-bit range");
    }
    return static_cast<std::int32_t>(edge);
}

// One axis: start and extent of the window, size of the screen and margin, all in twips.
void keepWithin(std::int32_t& start, std::int32_t& extent, double screenSize, double margin) {
    if (start < margin) start = roundedTwips(margin);
    const double limit = screenSize - margin;
    if (farEdge(start, extent) > limit) {
        start = roundedTwips(limit - extent);
        if (start < margin) start = roundedTwips(margin);
        if (farEdge(start, extent) > limit) extent = roundedTwips(limit - start);
    }
}

}  // namespace

std::int32_t roundedTwips(double twips) {
    // nearbyint rounds halves to even in the default rounding mode, which the program never changes.
    const double rounded = std::nearbyint(twips);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max())) {
        throw std::overflow_error("a placement in twips lies beyond the 32-bit range");
    }
    return static_cast<std::int32_t>(rounded);
}

TwipPlacement keptOnScreen(TwipPlacement placement, const ScreenTwips& screen) {
    // The axes do not affect each other, so each is fitted on its own.
    keepWithin(placement.left, placement.width, screen.width, kMarginPixels * screen.twipsPerPixelX);
    keepWithin(placement.top, placement.height, screen.height, kMarginPixels * screen.twipsPerPixelY);
    return placement;
}

}  // namespace kestravon
