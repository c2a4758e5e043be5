#pragma once
// Whether the window has a display to show on. Without one Qt ends the program with its own advice to
// reinstall it, which sends the user the wrong way; the program says instead what is missing.
#include <optional>
#include <string>

namespace kestravon {

// The message to print when nothing names a display for Qt (no DISPLAY, no WAYLAND_DISPLAY, no
// QT_QPA_PLATFORM, no -platform argument), in the language of the locale's messages as on a terminal.
std::optional<std::string> missingDisplay(int argc, char* argv[]);

}  // namespace kestravon
