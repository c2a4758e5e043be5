// The layout of the helps: filled to 80 columns without losing, adding or reordering a word, with the
// tables' terms and the headings where they stood.
#include "HelpLayout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kestravon::cli {
namespace {

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(HelpLayout, FillsParagraphsAndTablesTo80ColumnsKeepingEveryWord) {
    const std::string help =
        "Использование: kestravon-cli encrypt-file (--key-file ФАЙЛ | --key-store ИМЯ) [--base64] [--overwrite] "
        "ВХОДНОЙ_ФАЙЛ ВЫХОДНОЙ_ФАЙЛ\n"
        "\n"
        "Зашифровывает ВХОДНОЙ_ФАЙЛ целиком алгоритмом RC4 и записывает результат в ВЫХОДНОЙ_ФАЙЛ — байты\n"
        "или текст Base64: he ends a line with a colon:\n"
        "and goes on.\n"
        "\n"
        "Options:\n"
        "  --key-file FILE    read the key from FILE or a pipe (FIFO, /dev/stdin, <(…)); \"-\" from standard input\n"
        "                     and more\n"
        "  --yes              answer \"yes\"\n"
        "  125  the program ended (or did not start), but the database file could not be protected again\n";
    const std::string laidOut = laidOutHelp(help);
    EXPECT_EQ(wordsOf(laidOut), wordsOf(help)) << laidOut;
    for (const std::string& line : linesOf(laidOut)) EXPECT_LE(columnsOf(line), 80u) << line;
    EXPECT_EQ(laidOut,
              "Использование: kestravon-cli encrypt-file (--key-file ФАЙЛ | --key-store ИМЯ)\n"
              "                                          [--base64] [--overwrite] ВХОДНОЙ_ФАЙЛ\n"
              "                                          ВЫХОДНОЙ_ФАЙЛ\n"
              "\n"
              "Зашифровывает ВХОДНОЙ_ФАЙЛ целиком алгоритмом RC4 и записывает результат в\n"
              "ВЫХОДНОЙ_ФАЙЛ — байты или текст Base64: he ends a line with a colon: and goes\n"
              "on.\n"
              "\n"
              "Options:\n"
              "  --key-file FILE    read the key from FILE or a pipe (FIFO, /dev/stdin, <(…));\n"
              "                     \"-\" from standard input and more\n"
              "  --yes              answer \"yes\"\n"
              "  125  the program ended (or did not start), but the database file could not be\n"
              "       protected again\n");
}

}  // namespace
}  // namespace kestravon::cli
