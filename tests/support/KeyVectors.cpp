/*
 * Reads a tab-separated table into KeyVector records, skipping empty lines and those that begin
 * with #, and looks records up by name in a copy loaded once.
 */
#include "KeyVectors.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "TestFiles.h"

namespace kestravon::test {
namespace {

// A line break inside a key text is written as \n.
std::u16string unescapedText(const std::string& field) {
    std::u16string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash before any other character, or at the end of the field, is kept as it
        // stands.
        if (field[i] == '\\' && i + 1 < field.size() && field[i + 1] == 'n') {
            text += u'\n';
            ++i;
        } else {
            // Each byte becomes one unit. Going through unsigned char keeps 0xE9 as 0x00E9; a
            // signed char would widen to 0xFFE9.
            text += static_cast<char16_t>(static_cast<unsigned char>(field[i]));
        }
    }
    return text;
}

}  // namespace

std::vector<KeyVector> loadKeyVectors() {
    std::ifstream in(testDataPath("key-derivation.tsv"));
    if (!in) throw std::runtime_error("key-derivation.tsv is missing");
    std::vector<KeyVector> vectors;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');) fields.push_back(field);
        // getline yields no field after a trailing tab, so a row may come out short. Padding with
        // empty strings keeps the six indexes below in range, and extra columns are dropped.
        fields.resize(6);
        vectors.push_back({fields[0], unescapedText(fields[1]), fields[2], fields[3], fields[4], fields[5]});
    }
    return vectors;
}

const KeyVector& keyVector(const std::string& name) {
    // Loaded on the first call and kept until the process ends, so returned references stay valid.
    static const std::vector<KeyVector> vectors = loadKeyVectors();
    for (const KeyVector& vector : vectors) {
        if (vector.name == name) return vector;
    }
    throw std::runtime_error("no key vector named " + name);
}

}  // namespace kestravon::test
