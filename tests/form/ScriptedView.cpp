#include "ScriptedView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "MainForm.h"

namespace kestravon::test {

void ScriptedView::changed() {
    ++changes_;
    ASSERT_NE(form_, nullptr) << "the view has no form to tell of the change";
    form_->cmbPath_Change();
}

void ScriptedView::typePath(const std::u16string& text, std::size_t caret) {
    path_ = text;
    caret_ = std::min(caret, text.size());
    changed();
}

void ScriptedView::pickItem(std::size_t index) {
    ASSERT_LT(index, items_.size());
    path_ = items_[index];
    caret_ = path_.size();
}

void ScriptedView::assignPathText(const std::u16string& text) {
    if (text == path_) return;
    path_ = text;
    caret_ = text.size();
    changed();
}

void ScriptedView::fillPathList(const std::vector<std::u16string>& items) {
    items_ = items;
    path_ = items_.empty() ? std::u16string() : items_.front();
    caret_ = path_.size();
}

void ScriptedView::restorePathText(const std::u16string& text, std::size_t caret) {
    path_ = text;
    caret_ = caret;
}

}  // namespace kestravon::test
