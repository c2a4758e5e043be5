#include "Console.h"
#include "ConsoleInput.h"
#include "protect/FailureText.h"

namespace kestravon::cli {

void printReport(std::string_view text) {
    if (const int failure = writeReport(text); failure != 0) {
        printError("Сообщение «" + std::string(text.substr(0, text.find('\n'))) +
                   "» не удалось вывести на стандартный вывод (" + systemReasonText(failure) +
                   "), но команда выполнена.\n");
    }
}

std::optional<std::string> readLineKeepingBreak() {
    std::string line;
    while (const auto byte = readInputByte()) {
        line += *byte;
        if (*byte == '\n') return line;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

std::optional<std::string> readInputLine() {
    auto line = readLineKeepingBreak();
    if (line && !line->empty() && line->back() == '\n') line->pop_back();
    if (line && !line->empty() && line->back() == '\r') line->pop_back();
    return line;
}

}  // namespace kestravon::cli
