#pragma once
// The window's resolution: the program takes the screen's real resolution on each monitor rather than
// letting the system stretch a window drawn at 96 dots per inch.
#include <windows.h>

namespace kestravon {

// Makes the process aware of each monitor's resolution, in the newest way the system offers: per-monitor
// (version 2, then version 1, which Wine 8 keeps to), then the system's one resolution. Does nothing where
// the manifest has decided already.
void becomeDpiAware();

// The dots per inch at which the window is drawn: its monitor's where the system tells it, else the
// screen's.
UINT dpiOf(HWND window);

}  // namespace kestravon
