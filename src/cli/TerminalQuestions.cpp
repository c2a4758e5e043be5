#include "TerminalQuestions.h"

#include <array>
#include <string_view>

#include "Console.h"
#include "protect/CommandText.h"

namespace kestravon::cli {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The question as the window asks it, which names the window's key button, with the tool's own way.
std::string questionText(const HeadQuestion& question) {
    std::string text = headQuestionText(question);
    if (question.kind == HeadQuestion::Kind::ProtectWithWeakKey) {
        text += "\n(Надёжный ключ создаёт и команда kestravon-cli genkey.)";
    }
    return text;
}

}  // namespace

TerminalQuestions::Mode TerminalQuestions::modeFor(bool answerYes) {
    if (answerYes) return Mode::AnswerYes;
    return haveTerminal() ? Mode::AskOnTerminal : Mode::RefuseUnasked;
}

bool TerminalQuestions::confirm(const HeadQuestion& question) { return ask(questionText(question)); }

bool TerminalQuestions::ask(const std::string& text) {
    switch (mode_) {
        case Mode::AnswerYes: printNotice(text + "\nОтвет «да» дан параметром --yes.\n"); return true;
        case Mode::AskOnTerminal: {
            const auto answer = askOnTerminal(text + " [y/N] ");
            return answer && isYesAnswer(*answer);
        }
        case Mode::RefuseUnasked:
            printError(text + "\nУ команды нет терминала, и ответить на вопрос некому, поэтому ответ «нет». "
                              "Чтобы ответить «да» на все вопросы, запустите команду с параметром --yes.\n");
            leftUnanswered_ = true;
            return false;
    }
    return false;
}

void printDeclined(const TerminalQuestions& questions) {
    printError(questions.leftUnanswered() ? "Файл не изменён.\n" : "Команда отменена. Файл не изменён.\n");
}

bool isYesAnswer(const std::string& answer) {
    static constexpr std::array<std::string_view, 10> kYes = {"y", "Y", "yes", "Yes", "YES", "д", "Д", "да", "Да", "ДА"};
    const std::string given = trimmed(answer);
    for (const std::string_view yes : kYes) {
        if (given == yes) return true;
    }
    return false;
}

}  // namespace kestravon::cli
