#include "FormLayout.h"

#include <algorithm>
#include <stdexcept>

namespace kestravon {

const ControlLayout& layoutOf(ControlId id) {
    const auto found = std::find_if(kFormControls.begin(), kFormControls.end(),
                                    [id](const ControlLayout& control) { return control.id == id; });
    if (found == kFormControls.end()) throw std::out_of_range("no such control");
    return *found;
}

}  // namespace kestravon
