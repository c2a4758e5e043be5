#include "PrompterQuestions.h"

#include "WindowLanguage.h"
#include "platform/Utf8.h"
#include "protect/CommandText.h"

namespace kestravon {

bool PrompterQuestions::confirm(const HeadQuestion& question) {
    return prompter_.ask(fromUtf8(headQuestionText(question, kWindowLanguage)), Prompter::Icon::Warning);
}

}  // namespace kestravon
