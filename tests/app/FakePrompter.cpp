#include "FakePrompter.h"

#include "QtText.h"

namespace kestravon::test {

void FakePrompter::tell(const std::u16string& text, Icon icon) { messages_.push_back({fromU16(text), icon, false}); }

bool FakePrompter::ask(const std::u16string& text, Icon icon) {
    messages_.push_back({fromU16(text), icon, true});
    if (answers_.empty()) return false;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace kestravon::test
