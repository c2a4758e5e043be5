#pragma once
// The window's messages and questions. Every box is modal over the window and captioned "Kestravon";
// tests put their own Prompter in place to read and answer them.
#include <QString>

class QWidget;

namespace kestravon {

class Prompter {
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~Prompter() = default;
    // A message with an OK button only.
    virtual void tell(const QString& text, Icon icon) = 0;
    // A question with Yes and No, No being the default; true for Yes.
    virtual bool ask(const QString& text, Icon icon) = 0;
};

class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* owner) : owner_(owner) {}
    void tell(const QString& text, Icon icon) override;
    bool ask(const QString& text, Icon icon) override;

private:
    QWidget* owner_;
};

inline const QString kApplicationTitle = QStringLiteral("Kestravon");

}  // namespace kestravon
