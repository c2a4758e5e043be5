/*
 * Puts messages and questions into one list in the order they came; a question also uses up one
 * queued answer.
 */
#include "FakePrompter.h"

namespace kestravon::test {

void FakePrompter::tell(const QString& text, Icon icon) { messages_.push_back({text, icon, false}); }

bool FakePrompter::ask(const QString& text, Icon icon) {
    messages_.push_back({text, icon, true});
    if (answers_.empty()) return false;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace kestravon::test
