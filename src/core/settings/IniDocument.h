#pragma once
// The text of an INI file as lines that are read and edited in place: every line that an edit does not
// concern keeps its bytes and its place, line break included. docs/ini-files.md sets down the rules of
// reading and writing, and where and why they differ from those of Windows. In short: the file's
// byte-order mark (IniEncoding.h) decides how its bytes are characters; a line ends at LF, CR LF or a
// CR alone; a line is blank, a comment (";" after blanks), a section header ("[" after blanks and a "]"
// further on, naming the text up to the last "]") or a key line (the name before the first "=", the
// value after it); names and values lose their blanks, a NUL ends them, and a value loses a matching
// pair of enclosing quotes. The keys before the first header form the section with the empty name.
// Where names repeat, the first section and the first key in it are the ones that count.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniEncoding.h"

namespace kestravon::ini {

class IniDocument {
public:
    static IniDocument parse(std::string_view bytes);
    std::string bytes() const;
    IniEncoding encoding() const { return encoding_; }

    // Names and values are the file's characters; the views stay valid until the next edit.
    // Nothing when the section, the key or its value is missing.
    std::optional<std::u16string_view> value(std::u16string_view section, std::u16string_view key) const;
    // The sections in file order, each name once, the empty name never.
    std::vector<std::u16string_view> sectionNames() const;
    // The keys of a section that have a value, in file order, each as often as it stands; nothing when
    // the section is missing.
    std::optional<std::vector<std::u16string_view>> keyNames(std::u16string_view section) const;

    // A key that exists keeps its name's spelling; a new one goes after the last key line of its
    // section (at the start of the section when it has none), a new section at the end. Every line
    // written is in the file's encoding and ends in CR LF. Names and the value must be characters of
    // code page 1251.
    void setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // Each removes every line of what it removes, so that the key or section no longer reads.
    void removeKey(std::u16string_view section, std::u16string_view key);
    void removeSection(std::u16string_view section);

private:
    enum class LineKind { Blank, Comment, Header, Key };

    struct Range {
        std::size_t begin = 0, size = 0;
    };

    struct Line {
        Range bytes;          // in bytes_, the line break included
        bool broken = false;  // whether it ends in a line break: only the last line may not
        LineKind kind = LineKind::Blank;
        Range name;  // in text_: of the section for a header, of the key for a key line
        bool hasValue = false;
        Range value;  // in text_, for a key line that has "="
    };

    // The lines of one section: its header (none for the keys before the first header) and the lines
    // up to the next header.
    struct Section {
        std::size_t begin, end;
        bool headed;  // false for the keys before the first header
    };

    std::u16string_view textOf(Range range) const;
    std::size_t nextHeader(std::size_t from) const;
    void classify(Line& line, std::u16string_view text) const;
    void appendFileLine(std::size_t begin, std::size_t textEnd, std::size_t end);
    Line writtenLine(std::u16string_view text);
    // Before a line goes after it: the last line may lack a line break, or end in a lone byte of UTF-16.
    void completeLastLine();
    bool listed(const Line& line) const { return line.kind == LineKind::Key && line.hasValue; }
    std::optional<Section> firstSection(std::u16string_view name) const;
    std::optional<std::size_t> firstKeyLine(const Section& section, std::u16string_view key) const;
    void insertLine(std::size_t position, std::u16string_view text);

    IniEncoding encoding_ = IniEncoding::CodePage1251;
    std::string bytes_;    // the file's bytes, then those of each line written since
    std::u16string text_;  // the characters of the lines, in the same way
    std::vector<Line> lines_;
};

}  // namespace kestravon::ini
