#pragma once
// Stands in for a window's message boxes: records what the form says and answers its questions in turn.
// RecordingPrompter keeps each text as a window's tests read it; ScriptedPrompter as the form gives it.
#include <deque>
#include <string>
#include <vector>

#include "Prompter.h"

namespace kestravon::test {

template <typename Text>
class RecordingPrompter : public Prompter {
public:
    struct Message {
        Text text;
        Icon icon;
        bool question;
    };

    void tell(const std::u16string& text, Icon icon) override { messages_.push_back({recorded(text), icon, false}); }

    bool ask(const std::u16string& text, Icon icon) override {
        messages_.push_back({recorded(text), icon, true});
        if (answers_.empty()) return false;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    // The answers to give to the next questions, in order; No once they run out.
    void answerNext(bool yes) { answers_.push_back(yes); }

    const std::vector<Message>& messages() const { return messages_; }
    const Message& last() const { return messages_.back(); }
    void clear() { messages_.clear(); }

protected:
    virtual Text recorded(const std::u16string& text) const = 0;

private:
    std::vector<Message> messages_;
    std::deque<bool> answers_;
};

class ScriptedPrompter final : public RecordingPrompter<std::u16string> {
protected:
    std::u16string recorded(const std::u16string& text) const override { return text; }
};

}  // namespace kestravon::test
