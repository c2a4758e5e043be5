#include "HelpLayout.h"

#include <algorithm>
#include <vector>

namespace kestravon::cli {
namespace {

std::size_t indentOf(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

bool isBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// One paragraph or entry: the start that is kept as it stands (an entry's indent and term), the words
// that follow, and the indent of the lines it continues on.
struct Block {
    std::string head;
    std::vector<std::string> words;
    std::size_t hangingIndent = 0;
    bool blank = false;
    bool usage = false;  // a usage line, whose groups in brackets are not broken
};

// The words of a text, split at single spaces; a dash standing between words goes with the word before.
void addWords(std::vector<std::string>& words, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        if ((word == "—" || word == "–") && !words.empty()) {
            words.back().append(" ").append(word);
        } else {
            words.emplace_back(word);
        }
        at = end;
    }
}

// Where an entry's description starts: after the first run of two or more spaces past its term.
std::size_t descriptionColumn(std::string_view line) {
    const std::size_t indent = indentOf(line);
    const std::size_t gap = line.find("  ", indent);
    if (gap == std::string_view::npos) return indent;
    const std::size_t description = line.find_first_not_of(' ', gap);
    return description == std::string_view::npos ? indent : description;
}

bool isUsage(const std::vector<std::string>& words) {
    return words.size() >= 4 && words[0].ends_with(':') && words[1] == "kestravon-cli";
}

// A usage line ("Usage: kestravon-cli protect (--key-file FILE ...") continues under the command's first
// argument, its fourth word.
std::size_t usageIndent(const std::vector<std::string>& words) {
    return columnsOf(words[0]) + columnsOf(words[1]) + columnsOf(words[2]) + 3;
}

// The words with each group in brackets ("(--key-file FILE | --key-store LABEL)") as one.
std::vector<std::string> bracketGroups(const std::vector<std::string>& words) {
    std::vector<std::string> groups;
    int depth = 0;
    for (const std::string& word : words) {
        if (depth > 0) {
            groups.back().append(" ").append(word);
        } else {
            groups.push_back(word);
        }
        for (const char character : word) {
            if (character == '(' || character == '[') ++depth;
            if ((character == ')' || character == ']') && depth > 0) --depth;
        }
    }
    return groups;
}

Block startBlock(std::string_view line) {
    Block block;
    const std::size_t indent = indentOf(line);
    const std::size_t column = indent == 0 ? 0 : descriptionColumn(line);
    block.head = std::string(line.substr(0, column));
    addWords(block.words, line.substr(column));
    block.usage = indent == 0 && isUsage(block.words);
    block.hangingIndent = block.usage ? usageIndent(block.words) : column;
    return block;
}

std::vector<Block> blocksOf(std::string_view text) {
    std::vector<Block> blocks;
    std::size_t firstIndent = 0;      // of the current block's first line
    bool continues = false;           // whether the next line may join the current block
    bool continuedFurtherIn = false;  // whether the current block has lines that stand further in
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (isBlank(line)) {
            blocks.push_back(Block{.blank = true});
            continues = false;
            continue;
        }
        const std::size_t indent = indentOf(line);
        const bool furtherIn = indent > firstIndent;
        const bool joins = continues && (furtherIn ? !continuedFurtherIn || indent == blocks.back().hangingIndent
                                                   : indent == 0 && firstIndent == 0 && !continuedFurtherIn);
        if (joins) {
            Block& block = blocks.back();
            if (furtherIn && !continuedFurtherIn) {
                continuedFurtherIn = true;
                block.hangingIndent = indent;
            }
            addWords(block.words, line);
        } else {
            blocks.push_back(startBlock(line));
            firstIndent = indent;
            continuedFurtherIn = false;
        }
        // A heading before a table stands alone.
        continues = !(line.ends_with(':') && indentOf(text.substr(0, text.find('\n'))) > indent);
    }
    return blocks;
}

void fill(const Block& block, std::size_t width, std::string& out) {
    std::string line = block.head;
    std::size_t columns = columnsOf(line);
    bool lineHasWord = false;
    for (const std::string& word : block.usage ? bracketGroups(block.words) : block.words) {
        const std::size_t wordColumns = columnsOf(word);
        if (lineHasWord && columns + 1 + wordColumns > width) {
            out.append(line).append("\n");
            line.assign(block.hangingIndent, ' ');
            columns = block.hangingIndent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            line += ' ';
            ++columns;
        }
        line += word;
        columns += wordColumns;
        lineHasWord = true;
    }
    out.append(line).append("\n");
}

}  // namespace

std::size_t columnsOf(std::string_view line) {
    std::size_t columns = 0;
    for (const char byte : line) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

std::string laidOutHelp(std::string_view text, std::size_t width) {
    std::string out;
    for (const Block& block : blocksOf(text)) {
        if (block.blank) {
            out += "\n";
        } else {
            fill(block, width, out);
        }
    }
    if (!text.ends_with('\n') && !out.empty()) out.pop_back();
    return out;
}

}  // namespace kestravon::cli
