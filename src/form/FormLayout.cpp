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

std::vector<ControlLayout> controlsInTabOrder() {
    std::vector<ControlLayout> controls(kFormControls.begin(), kFormControls.end());
    std::sort(controls.begin(), controls.end(),
              [](const ControlLayout& a, const ControlLayout& b) { return a.tabIndex < b.tabIndex; });
    return controls;
}

std::vector<ControlId> focusOrder() {
    std::vector<ControlId> order;
    for (const ControlLayout& control : controlsInTabOrder()) {
        if (control.kind != ControlKind::Label && control.kind != ControlKind::Frame) order.push_back(control.id);
    }
    return order;
}

}  // namespace kestravon
