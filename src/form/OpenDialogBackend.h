#pragma once
// The open-file dialog itself, behind the record that describes it. The Qt window uses Qt's file dialog,
// the Windows window the system's; tests put a dialog of their own in its place.
#include "OpenFileRecord.h"

namespace kestravon {

class OpenDialogBackend {
public:
    virtual ~OpenDialogBackend() = default;

    // Shows the dialog that the record describes and returns once it has closed. True when it gave
    // back a file: the file buffer then holds the chosen path and the title buffer the file's name,
    // each followed by zero bytes, and Flags holds the flags as the dialog left them. False when the
    // user cancelled, or when the chosen path does not fit the buffers.
    virtual bool show(OpenFileRecord& record) = 0;
};

}  // namespace kestravon
