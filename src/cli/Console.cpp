#include "Console.h"
#include "ConsoleInput.h"

namespace kestravon::cli {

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
