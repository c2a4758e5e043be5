/*
 * Holds the --quiet switch and the parts of the console that do not depend on the system. Reports
 * and notices pass the switch first; a report that cannot be written is told on standard error
 * instead. Questions show a prompt, then collect terminal bytes up to a line break.
 */
#include "Console.h"
#include "ConsoleInput.h"
#include "ToolLanguage.h"
#include "text/SystemFailureText.h"

namespace kestravon::cli {
namespace {

bool quiet = false;

}  // namespace

void beQuiet() { quiet = true; }

bool beingQuiet() { return quiet; }

void printReport(std::string_view text) {
    if (quiet) return;
    if (const int failure = writeReport(text); failure != 0) {
        printError(say({"Сообщение «{}» не удалось вывести на стандартный вывод ({}), но команда выполнена.\n",
                        "The message \"{}\" could not be printed on standard output ({}), but the command is done.\n"},
                       {text.substr(0, text.find('\n')), systemReasonText(failure, toolLanguage())}));
    }
}

void printNotice(std::string_view text) {
    if (!quiet) printError(text);
}

// "ab" and then the end of input gives "ab", a lone break gives "\n", and an immediate end gives
// nothing.
std::optional<std::string> readLineKeepingBreak(const std::function<std::optional<char>()>& nextByte) {
    std::string line;
    while (const auto byte = nextByte()) {
        line += *byte;
        if (*byte == '\n') return line;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

std::optional<std::string> askOnTerminal(std::string_view prompt) {
    if (!haveTerminal()) return std::nullopt;
    writePrompt(prompt);
    auto line = readLineKeepingBreak(readTerminalByte);
    if (!line) {
        writePrompt("\n");  // the input ended on the prompt's line
        return std::nullopt;
    }
    // LF goes before CR, so "yes\r\n" becomes "yes".
    if (!line->empty() && line->back() == '\n') line->pop_back();
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return line;
}

}  // namespace kestravon::cli
