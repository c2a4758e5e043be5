#pragma once
// The tool's answers to its questions (those of protect and unprotect, and others): yes to every one with
// --yes; else asked on the terminal (y/N, no by default), which is the controlling terminal when standard
// input is none; else no, since nobody can answer.
#include <optional>
#include <string>

#include "protect/HeadQuestion.h"

namespace kestravon::cli {

class TerminalQuestions final : public HeadCommandQuestions {
public:
    enum class Mode { AnswerYes, AskOnTerminal, RefuseUnasked };

    explicit TerminalQuestions(Mode mode) : mode_(mode) {}
    // AnswerYes with --yes, else by whether the tool has a terminal (see haveTerminal).
    static Mode modeFor(bool answerYes);

    bool confirm(const HeadQuestion& question) override;
    // Any other question the tool asks before it changes something, answered the same way.
    bool ask(const std::string& question);

    // Whether a question was left unanswered for want of a terminal (rather than answered no).
    bool leftUnanswered() const { return leftUnanswered_; }

private:
    Mode mode_;
    bool leftUnanswered_ = false;
};

// What the tool says when a question left the file as it was.
void printDeclined(const TerminalQuestions& questions);

// Whether a typed answer means yes: y, yes, д or да in either case.
bool isYesAnswer(const std::string& answer);

}  // namespace kestravon::cli
