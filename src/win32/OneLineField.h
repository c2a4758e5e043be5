#pragma once
// Keeps the path box to one line by the form's rule (LineBreaks.h), as the Qt window keeps its own: what the
// user pastes or types goes in without its line breaks. The system's one-line field alone would paste only
// the text before the first line feed, and take the other breaks in as characters. What the program sets
// (WM_SETTEXT, a chosen file's name) passes as it is.
#include <windows.h>

namespace kestravon {

// For as long as the combo box lives: its edit field pastes and takes typed characters without line breaks.
void keepOnOneLine(HWND comboBox);

}  // namespace kestravon
