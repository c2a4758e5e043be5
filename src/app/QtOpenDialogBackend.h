#pragma once
// The open-file dialog on Qt's QFileDialog.
#include "OpenDialogBackend.h"

namespace kestravon {

// Modal, titled with lpstrTitle, opening in lpstrInitialDir with lpstrFile's name filled in; the
// filter pairs become the dialog's file types, pair nFilterIndex selected. With FileMustExist only an
// existing file can be chosen; the process's current folder is never changed. The chosen path comes
// back as it is, in any language; one that does not fit the buffers gives false.
class QtOpenDialogBackend final : public OpenDialogBackend {
public:
    bool show(OpenFileRecord& record) override;
};

}  // namespace kestravon
