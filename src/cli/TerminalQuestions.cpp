/*
 * Answers the yes-or-no questions that a command asks before it changes a file. The mode, chosen
 * once by modeFor, decides whether a question is agreed to, put to the user or refused; confirm
 * words the question and ask settles it by that mode. A refusal for want of a terminal is
 * remembered, so printDeclined, called afterwards with the same object, can choose a fitting
 * message.
 */
#include "TerminalQuestions.h"

#include <array>
#include <string_view>

#include "Console.h"
#include "ToolLanguage.h"
#include "protect/CommandText.h"

namespace kestravon::cli {
namespace {

// Strips spaces and tabs only, at both ends: " yes " gives "yes". Text of nothing else gives an
// empty string, which has to be caught before the length is reckoned.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The question as the window asks it, which names the window's key button, with the tool's own way.
std::string questionText(const HeadQuestion& question) {
    std::string text = headQuestionText(question, toolLanguage());
    if (question.kind == HeadQuestion::Kind::ProtectWithWeakKey) {
        text += say({"\n(Надёжный ключ создаёт и команда kestravon-cli genkey.)",
                     "\n(The command kestravon-cli genkey makes a strong key too.)"});
    }
    return text;
}

}  // namespace

// --yes comes first, so it holds even where there is a terminal.
TerminalQuestions::Mode TerminalQuestions::modeFor(bool answerYes) {
    if (answerYes) return Mode::AnswerYes;
    return haveTerminal() ? Mode::AskOnTerminal : Mode::RefuseUnasked;
}

bool TerminalQuestions::confirm(const HeadQuestion& question) { return ask(questionText(question)); }

bool TerminalQuestions::ask(const std::string& text) {
    switch (mode_) {
        case Mode::AnswerYes:
            printNotice(text +
                        say({"\nОтвет «да» дан параметром --yes.\n", "\nThe option --yes gave the answer \"yes\".\n"}));
            return true;
        case Mode::AskOnTerminal: {
            const auto answer = askOnTerminal(text + " [y/N] ");
            // No answer at all counts as "no", just like an answer that isYesAnswer does not know.
            return answer && isYesAnswer(*answer);
        }
        case Mode::RefuseUnasked:
            printError(text + say({"\nУ команды нет терминала, и ответить на вопрос некому, поэтому ответ «нет». "
                                   "Чтобы ответить «да» на все вопросы, запустите команду с параметром --yes.\n",
                                   "\nThe command has no terminal, and nobody can answer the question, so the answer "
                                   "is \"no\". To answer \"yes\" to every question, run the command with the option "
                                   "--yes.\n"}));
            // Set only here, so a "no" typed by the user stays distinct from a question nobody
            // could answer.
            leftUnanswered_ = true;
            return false;
    }
    return false;
}

// An unanswered question was already explained by ask, so only the state of the file is added.
void printDeclined(const TerminalQuestions& questions) {
    printError(questions.leftUnanswered() ? say({"Файл не изменён.\n", "The file is unchanged.\n"})
                                          : say({"Команда отменена. Файл не изменён.\n",
                                                 "The command is cancelled. The file is unchanged.\n"}));
}

// Compares whole words, so "yep" or an empty line means "no". Cyrillic capitals are listed one by
// one because the comparison is by bytes.
bool isYesAnswer(const std::string& answer) {
    static constexpr std::array<std::string_view, 10> kYes = {"y", "Y", "yes", "Yes", "YES",
                                                              "д", "Д", "да",  "Да",  "ДА"};
    const std::string given = trimmed(answer);
    for (const std::string_view yes : kYes) {
        if (given == yes) return true;
    }
    return false;
}

}  // namespace kestravon::cli
