#pragma once
// Stands in for the message boxes: records what the window says, as Qt's text, and answers its questions.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "Prompter.h"

namespace kestravon::test {

class FakePrompter final : public Prompter {
public:
    struct Message {
        QString text;
        Icon icon;
        bool question;
    };

    void tell(const std::u16string& text, Icon icon) override;
    bool ask(const std::u16string& text, Icon icon) override;

    // The answers to give to the next questions, in order; No once they run out.
    void answerNext(bool yes) { answers_.push_back(yes); }

    const std::vector<Message>& messages() const { return messages_; }
    const Message& last() const { return messages_.back(); }
    void clear() { messages_.clear(); }

private:
    std::vector<Message> messages_;
    std::deque<bool> answers_;
};

}  // namespace kestravon::test
