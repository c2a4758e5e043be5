#pragma once
// The window's answers to a head command's questions: each one a Yes/No box, No by default.
#include "Prompter.h"
#include "protect/HeadQuestion.h"

namespace kestravon {

class PrompterQuestions final : public HeadCommandQuestions {
public:
    explicit PrompterQuestions(Prompter& prompter) : prompter_(prompter) {}
    bool confirm(const HeadQuestion& question) override;

private:
    Prompter& prompter_;
};

}  // namespace kestravon
