#include "FlagAnswers.h"

namespace kestravon::lib {
namespace {

struct Answer {
    unsigned flag;
    kestravon_status status;
};

Answer answerFor(HeadQuestion::Kind kind) {
    using Kind = HeadQuestion::Kind;
    switch (kind) {
        case Kind::ProtectUnusualFile: return {KESTRAVON_ACCEPT_UNUSUAL_FILE, KESTRAVON_QUESTION_UNUSUAL_FILE};
        case Kind::ProtectShortFile: return {KESTRAVON_ACCEPT_SHORT_FILE, KESTRAVON_QUESTION_SHORT_FILE};
        case Kind::ProtectWithWeakKey: return {KESTRAVON_ACCEPT_WEAK_KEY, KESTRAVON_QUESTION_WEAK_KEY};
        // Re-keying asks what unprotecting asks, of the old key.
        case Kind::UnprotectPlainFile:
        case Kind::RekeyPlainFile: return {KESTRAVON_ACCEPT_PLAIN_FILE, KESTRAVON_QUESTION_PLAIN_FILE};
        case Kind::UnprotectGivesUnusualFile:
        case Kind::RekeyGivesUnusualFile: return {KESTRAVON_ACCEPT_UNUSUAL_RESULT, KESTRAVON_QUESTION_UNUSUAL_RESULT};
        case Kind::ProtectAfterRunWithUnconfirmedKey:
            return {KESTRAVON_ACCEPT_UNCONFIRMED_KEY, KESTRAVON_QUESTION_UNCONFIRMED_KEY};
    }
    return {0, KESTRAVON_ERROR_INTERNAL};
}

}  // namespace

bool FlagAnswers::confirm(const HeadQuestion& question) {
    if ((flags_ & answerFor(question.kind).flag) != 0) return true;
    declined_ = question.kind;
    return false;
}

kestravon_status FlagAnswers::declinedStatus() const {
    return declined_ ? answerFor(*declined_).status : KESTRAVON_ERROR_INTERNAL;
}

}  // namespace kestravon::lib
