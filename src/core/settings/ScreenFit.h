#pragma once
// Keeping a window's stored placement on the screen, four pixels clear of every edge.
#include <cstdint>

#include "settings/PlaceableWindow.h"

namespace kestravon {

struct TwipPlacement {
    std::int32_t left, top, width, height;
};

// Rounded to the nearest integer, halves to even; throws std::overflow_error outside the 32-bit range.
std::int32_t roundedTwips(double twips);

// Moves the window right and down onto the screen's margins, then left and up so that its far edges
// stay inside them, then narrows or lowers it where it still does not fit. Comparisons are made in
// floating point; throws std::overflow_error when an edge lies beyond the 32-bit range.
TwipPlacement keptOnScreen(TwipPlacement placement, const ScreenTwips& screen);

}  // namespace kestravon
