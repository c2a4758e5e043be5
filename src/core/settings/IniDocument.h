#pragma once
// The text of an INI file as lines that are read and edited in place: every line that an edit does not
// concern keeps its bytes and its place, line break included. Names and values are code page 1251 bytes.
//
// A line is blank, a comment (";" after optional blanks), a section header ("[" after optional blanks,
// the name running to the first "]"), or a key line: its name before the first "=", its value after it,
// both without surrounding blanks, and the value without a matching pair of enclosing quotes. A key line
// without "=" has a name but no value. Keys before the first header belong to the section with the
// empty name. Where names repeat, the first section and the first key in it are the ones that count.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravon::ini {

class IniDocument {
public:
    // Splits at LF, taking a CR before it as part of the line break; a UTF-8 byte-order mark is kept
    // aside and written back.
    static IniDocument parse(std::string_view bytes);
    std::string bytes() const;

    // Nothing when the section, the key or its value is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // The sections in file order, each name once; the keys of a section likewise, nothing when the
    // section is missing.
    std::vector<std::string> sectionNames() const;
    std::optional<std::vector<std::string>> keyNames(std::string_view section) const;

    // A key that exists keeps its name's spelling; a new one goes after the last key line of its
    // section, a new section at the end. Every line written ends in CR LF.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // Each removes every line of what it removes, so that the key or section no longer reads.
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

private:
    enum class LineKind { Blank, Comment, Header, Key };

    struct Line {
        std::string text;    // without the line break
        std::string ending;  // "\r\n", "\n", or "" for a last line without a break
        LineKind kind = LineKind::Blank;
        std::string name;                  // of the section for a header, of the key for a key line
        std::optional<std::string> value;  // of a key line that has "="
    };

    // The lines of one section: its header (none for the keys before the first header) and the
    // lines up to the next header.
    struct Section {
        std::size_t begin, end;
        std::string_view name;
    };

    static Line makeLine(std::string text, std::string ending);
    std::vector<Section> sections() const;
    std::optional<Section> firstSection(std::string_view name) const;
    std::optional<std::size_t> firstKeyLine(const Section& section, std::string_view key) const;
    void insertLine(std::size_t position, std::string text);

    std::string byteOrderMark_;
    std::vector<Line> lines_;
};

}  // namespace kestravon::ini
