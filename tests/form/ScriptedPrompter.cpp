#include "ScriptedPrompter.h"

namespace kestravon::test {

void ScriptedPrompter::tell(const std::u16string& text, Icon icon) { messages_.push_back({text, icon, false}); }

bool ScriptedPrompter::ask(const std::u16string& text, Icon icon) {
    messages_.push_back({text, icon, true});
    if (answers_.empty()) return false;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace kestravon::test
