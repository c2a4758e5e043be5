#pragma once
// The questions of the in-place commands, answered by the caller's flags: a question whose flag is given
// is answered yes; any other is answered no, and the call returns the question's status.
#include <optional>

#include "kestravon.h"
#include "protect/HeadQuestion.h"

namespace kestravon::lib {

// Every flag that answers a question.
inline constexpr unsigned kEveryAnswerFlag = KESTRAVON_ACCEPT_UNUSUAL_FILE | KESTRAVON_ACCEPT_SHORT_FILE |
                                             KESTRAVON_ACCEPT_WEAK_KEY | KESTRAVON_ACCEPT_PLAIN_FILE |
                                             KESTRAVON_ACCEPT_UNUSUAL_RESULT | KESTRAVON_ACCEPT_UNCONFIRMED_KEY;

class FlagAnswers final : public HeadCommandQuestions {
public:
    explicit FlagAnswers(unsigned flags) : flags_(flags) {}

    bool confirm(const HeadQuestion& question) override;

    // The status of the question that was answered no.
    kestravon_status declinedStatus() const;

private:
    unsigned flags_;
    std::optional<HeadQuestion::Kind> declined_;
};

}  // namespace kestravon::lib
