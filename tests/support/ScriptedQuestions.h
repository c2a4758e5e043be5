#pragma once
// Answers a head command's questions with one fixed answer and records which were asked.
#include <vector>

#include "protect/HeadQuestion.h"

namespace kestravon::test {

class ScriptedQuestions final : public HeadCommandQuestions {
public:
    explicit ScriptedQuestions(bool answer = true) : answer_(answer) {}

    bool confirm(const HeadQuestion& question) override {
        asked_.push_back(question);
        return answer_;
    }

    const std::vector<HeadQuestion>& asked() const { return asked_; }
    std::vector<HeadQuestion::Kind> askedKinds() const {
        std::vector<HeadQuestion::Kind> kinds;
        for (const HeadQuestion& question : asked_) kinds.push_back(question.kind);
        return kinds;
    }

private:
    bool answer_;
    std::vector<HeadQuestion> asked_;
};

}  // namespace kestravon::test
