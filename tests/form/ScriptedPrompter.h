#pragma once
// Stands in for a window's message boxes: records what the form says and answers its questions in turn.
#include <deque>
#include <string>
#include <vector>

#include "Prompter.h"

namespace kestravon::test {

class ScriptedPrompter final : public Prompter {
public:
    struct Message {
        std::u16string text;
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
