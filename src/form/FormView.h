#pragma once
// What the form needs of a window's controls: the texts of the path box and the key box and the path
// box's list. Each window answers with its own toolkit's controls; tests answer with a scripted view.
#include <cstddef>
#include <string>
#include <vector>

namespace kestravon {

class FormView {
public:
    virtual ~FormView() = default;

    virtual std::u16string pathText() const = 0;
    // The program's own assignment of a text to the path box (a chosen file's name), kept exactly as it
    // is. It counts as a change of the text where the text differs from the box's, and the window then
    // runs the box's change handler for it, as for typing.
    virtual void assignPathText(const std::u16string& text) = 0;
    // Replaces the path box's list by these items and selects the first, whose text the box then shows.
    // That is no change of the text: no change handler runs for it.
    virtual void fillPathList(const std::vector<std::u16string>& items) = 0;
    // Where the caret stands in the path box's text, in 16-bit units from its start.
    virtual std::size_t pathCaret() const = 0;
    // Shows this text in the path box again, the caret at `caret`, without running the change handler.
    virtual void restorePathText(const std::u16string& text, std::size_t caret) = 0;

    virtual std::u16string keyText() const = 0;
    virtual void setKeyText(const std::u16string& text) = 0;
};

}  // namespace kestravon
