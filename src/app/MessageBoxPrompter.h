#pragma once
// The window's messages and questions as Qt's message boxes, modal over the window and captioned
// "Kestravon".
#include "Prompter.h"

class QWidget;

namespace kestravon {

class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* owner) : owner_(owner) {}
    void tell(const std::u16string& text, Icon icon) override;
    bool ask(const std::u16string& text, Icon icon) override;

private:
    QWidget* owner_;
};

}  // namespace kestravon
