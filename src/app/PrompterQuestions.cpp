#include "PrompterQuestions.h"

#include "WindowLanguage.h"
#include "protect/CommandText.h"

namespace kestravon {

bool PrompterQuestions::confirm(const HeadQuestion& question) {
    return prompter_.ask(QString::fromStdString(headQuestionText(question, kWindowLanguage)), Prompter::Icon::Warning);
}

}  // namespace kestravon
