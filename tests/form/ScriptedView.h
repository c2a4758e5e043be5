#pragma once
// Stands in for a window's controls: holds the path box's text, caret and list and the key box's text as a
// window would, and runs the form's change handler where a window's path box would.
#include <string>
#include <vector>

#include "FormView.h"

namespace kestravon {
class MainForm;
}

namespace kestravon::test {

class ScriptedView final : public FormView {
public:
    // The form whose change handler the path box runs.
    void attach(MainForm& form) { form_ = &form; }

    // As the user types or pastes: the box's whole text replaced, the caret after it or where given, and
    // the change handler run.
    void typePath(const std::u16string& text, std::size_t caret = std::u16string::npos);
    void typeKey(const std::u16string& text) { key_ = text; }
    // As the user picks an entry of the drop-down list: no change of the text.
    void pickItem(std::size_t index);

    std::u16string pathText() const override { return path_; }
    void assignPathText(const std::u16string& text) override;
    void fillPathList(const std::vector<std::u16string>& items) override;
    std::size_t pathCaret() const override { return caret_; }
    void restorePathText(const std::u16string& text, std::size_t caret) override;
    std::u16string keyText() const override { return key_; }
    void setKeyText(const std::u16string& text) override { key_ = text; }

    const std::vector<std::u16string>& items() const { return items_; }
    std::size_t caret() const { return caret_; }
    // How often the change handler ran.
    int changes() const { return changes_; }

private:
    void changed();

    MainForm* form_ = nullptr;
    std::u16string path_;
    std::size_t caret_ = 0;
    std::vector<std::u16string> items_;
    std::u16string key_;
    int changes_ = 0;
};

}  // namespace kestravon::test
