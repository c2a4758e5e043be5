#pragma once
// The open-file dialog of the system itself, GetOpenFileNameW: the record in its wide form, every text
// in any language as it is.
#include "OpenDialogBackend.h"

namespace kestravon {

class Win32OpenDialogBackend final : public OpenDialogBackend {
public:
    bool show(OpenFileRecord& record) override;
};

}  // namespace kestravon
