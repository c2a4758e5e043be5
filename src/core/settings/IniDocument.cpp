#include "settings/IniDocument.h"

#include <algorithm>
#include <cstdint>

#include "settings/IniNames.h"

namespace kestravon::ini {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

std::u16string_view withoutEnclosingQuotes(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Windows keeps names and values as C strings, so a NUL read from the file ends them there. A name cut
// so loses the blanks before the NUL too, so that it reads back by the name it is listed under; a value
// keeps them, as Windows reads it.
std::u16string_view cutAtNul(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

// Built by appending: GCC 12 takes the concatenation of literals and strings for an overlapping copy.
std::u16string joined(std::initializer_list<std::u16string_view> parts) {
    std::u16string text;
    for (const std::u16string_view part : parts) text.append(part);
    return text;
}

// Takes names in, each once whatever its case, in the order of their first coming. An open-addressing
// table of places among the names come keeps a listing of many names linear and free of an allocation
// per name.
class NameList {
public:
    explicit NameList(std::size_t most) {
        std::size_t size = 16;
        while (size < 2 * most) size *= 2;
        slots_.assign(size, kEmpty);
        come_.reserve(most);
        listed_.reserve(most);
    }
    void add(std::u16string_view name) {
        if (arrives(name)) listed_.push_back(name);
    }
    // Counts the name as come without listing it.
    void pass(std::u16string_view name) { arrives(name); }
    std::vector<std::u16string_view> names() && { return std::move(listed_); }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    // Whether the name comes for the first time.
    bool arrives(std::u16string_view name) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = nameHash(name) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == kEmpty) {
                slots_[i] = static_cast<std::uint32_t>(come_.size());
                come_.push_back(name);
                return true;
            }
            if (sameName(come_[slots_[i]], name)) return false;
        }
    }

    std::vector<std::uint32_t> slots_;
    std::vector<std::u16string_view> come_;
    std::vector<std::u16string_view> listed_;
};

}  // namespace

std::u16string_view IniDocument::textOf(Range range) const {
    return std::u16string_view(text_).substr(range.begin, range.size);
}

void IniDocument::classify(Line& line, std::u16string_view text) const {
    const auto rangeOf = [&](std::u16string_view part) {
        return Range{static_cast<std::size_t>(part.data() - text_.data()), part.size()};
    };
    const std::u16string_view content = trimBlanks(text);
    const std::size_t lastBracket = content.rfind(u']');
    if (content.empty()) {
        line.kind = LineKind::Blank;
    } else if (content.front() == u';') {
        line.kind = LineKind::Comment;
    } else if (content.front() == u'[' && lastBracket != std::u16string_view::npos) {
        line.kind = LineKind::Header;
        line.name = rangeOf(trimBlanks(cutAtNul(content.substr(1, lastBracket - 1))));
    } else {
        line.kind = LineKind::Key;
        const std::size_t equals = content.find(u'=');
        line.name = rangeOf(trimBlanks(cutAtNul(content.substr(0, equals))));
        line.hasValue = equals != std::u16string_view::npos;
        if (line.hasValue) {
            line.value = rangeOf(withoutEnclosingQuotes(cutAtNul(trimBlanks(content.substr(equals + 1)))));
        }
    }
}

void IniDocument::appendFileLine(std::size_t begin, std::size_t textEnd, std::size_t end) {
    Line line{.bytes = {begin, end - begin}, .broken = textEnd < end};
    if (encoding_ == IniEncoding::CodePage1251) {
        classify(line, std::u16string_view(text_).substr(begin, textEnd - begin));
    } else {
        const std::size_t textBegin = text_.size();
        appendDecoded(encoding_, std::string_view(bytes_).substr(begin, textEnd - begin), text_);
        classify(line, std::u16string_view(text_).substr(textBegin));
    }
    lines_.push_back(line);
}

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument document;
    const MarkedEncoding marked = encodingOf(bytes);
    const IniEncoding encoding = marked.encoding;
    const std::size_t step = unitSize(encoding);
    document.encoding_ = encoding;
    document.bytes_.assign(bytes);
    // Code page 1251 has a character for each byte, so its text is decoded at once, each character at
    // its byte's place; text of other forms line by line.
    if (encoding == IniEncoding::CodePage1251) {
        appendDecoded(encoding, bytes, document.text_);
    } else {
        document.text_.reserve(bytes.size() / step);
    }
    // Room for the lines at once: a large file would otherwise be copied as they grow.
    const auto count = [&](char byte) {
        return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), byte));
    };
    document.lines_.reserve(std::max(count('\n'), count('\r')) / step + 1);
    const auto unit = [&](std::size_t position) { return unitAt(encoding, bytes, position); };
    std::size_t begin = marked.markSize;
    while (begin < bytes.size()) {
        const std::size_t textEnd = lineBreakAt(encoding, bytes, begin);
        std::size_t end = std::min(textEnd + step, bytes.size());  // a lone last byte of UTF-16 may be the CR
        if (textEnd < bytes.size() && unit(textEnd) == u'\r' && end < bytes.size() && unit(end) == u'\n') {
            end = std::min(end + step, bytes.size());
        }
        document.appendFileLine(begin, textEnd, end);
        begin = end;
    }
    return document;
}

std::string IniDocument::bytes() const {
    std::string result(byteOrderMark(encoding_));
    for (const Line& line : lines_) result.append(bytes_, line.bytes.begin, line.bytes.size);
    return result;
}

std::size_t IniDocument::nextHeader(std::size_t from) const {
    while (from < lines_.size() && lines_[from].kind != LineKind::Header) ++from;
    return from;
}

std::optional<IniDocument::Section> IniDocument::firstSection(std::u16string_view name) const {
    const std::u16string_view wanted = trimBlanks(name);
    // The keys before the first header are the section with the empty name, which is there in every
    // file and comes first, so that a header "[]" names a section that no read finds.
    if (wanted.empty()) return Section{0, nextHeader(0), false};
    for (std::size_t i = nextHeader(0); i < lines_.size(); i = nextHeader(i + 1)) {
        if (sameName(textOf(lines_[i].name), wanted)) return Section{i, nextHeader(i + 1), true};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::firstKeyLine(const Section& section, std::u16string_view key) const {
    const std::u16string_view wanted = trimBlanks(key);
    for (std::size_t i = section.begin; i < section.end; ++i) {
        if (lines_[i].kind == LineKind::Key && sameName(textOf(lines_[i].name), wanted)) return i;
    }
    return std::nullopt;
}

std::optional<std::u16string_view> IniDocument::value(std::u16string_view section, std::u16string_view key) const {
    const auto found = firstSection(section);
    if (!found) return std::nullopt;
    const auto line = firstKeyLine(*found, key);
    if (!line || !lines_[*line].hasValue) return std::nullopt;
    return textOf(lines_[*line].value);
}

// The empty name is never listed, as Windows lists none: neither the keys before the first header (which
// read as that section all the same) nor a "[]" header, which no read reaches.
std::vector<std::u16string_view> IniDocument::sectionNames() const {
    NameList names(lines_.size() + 1);
    names.pass(u"");
    for (std::size_t i = nextHeader(0); i < lines_.size(); i = nextHeader(i + 1)) names.add(textOf(lines_[i].name));
    return std::move(names).names();
}

// A repeated name is listed each time it stands, as Windows lists it; a read of it finds the first.
std::optional<std::vector<std::u16string_view>> IniDocument::keyNames(std::u16string_view section) const {
    const auto found = firstSection(section);
    if (!found) return std::nullopt;
    std::vector<std::u16string_view> names;
    for (std::size_t i = found->begin; i < found->end; ++i) {
        if (listed(lines_[i])) names.push_back(textOf(lines_[i].name));
    }
    return names;
}

IniDocument::Line IniDocument::writtenLine(std::u16string_view text) {
    Line line{.bytes = {bytes_.size(), 0}, .broken = true};
    appendEncoded(encoding_, text, bytes_);
    appendEncoded(encoding_, kLineBreak, bytes_);
    line.bytes.size = bytes_.size() - line.bytes.begin;
    const std::size_t textBegin = text_.size();
    text_.append(text);
    classify(line, std::u16string_view(text_).substr(textBegin));
    return line;
}

void IniDocument::completeLastLine() {
    Line& line = lines_.back();
    const bool loneByte = line.bytes.size % unitSize(encoding_) != 0;
    if (line.broken && !loneByte) return;
    std::string lineBytes = bytes_.substr(line.bytes.begin, line.bytes.size);
    // A lone last byte of UTF-16 becomes the whole unit that it was read as.
    if (loneByte) {
        const char16_t last = unitAt(encoding_, lineBytes, lineBytes.size() - 1);
        lineBytes.pop_back();
        appendEncoded(encoding_, {&last, 1}, lineBytes);
    }
    if (!line.broken) appendEncoded(encoding_, kLineBreak, lineBytes);
    line.bytes = {bytes_.size(), lineBytes.size()};
    line.broken = true;
    bytes_ += lineBytes;
}

void IniDocument::insertLine(std::size_t position, std::u16string_view text) {
    if (position == lines_.size() && !lines_.empty()) completeLastLine();
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), writtenLine(text));
}

void IniDocument::setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    const std::u16string_view keyName = trimBlanks(key);
    const auto found = firstSection(section);
    if (!found) {
        insertLine(lines_.size(), joined({u"[", trimBlanks(section), u"]"}));
        insertLine(lines_.size(), joined({keyName, u"=", value}));
        return;
    }
    if (const auto existing = firstKeyLine(*found, keyName)) {
        const std::u16string keyLine = joined({textOf(lines_[*existing].name), u"=", value});
        lines_[*existing] = writtenLine(keyLine);
        return;
    }
    // Just below the header, or at the start of the file, when the section has no key yet.
    std::size_t afterLastKey = found->begin + (found->headed ? 1 : 0);
    for (std::size_t i = found->begin; i < found->end; ++i) {
        if (lines_[i].kind == LineKind::Key) afterLastKey = i + 1;
    }
    insertLine(afterLastKey, joined({keyName, u"=", value}));
}

void IniDocument::removeKey(std::u16string_view section, std::u16string_view key) {
    const auto found = firstSection(section);
    if (!found) return;
    const std::u16string_view wanted = trimBlanks(key);
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(found->begin);
    const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(found->end);
    const auto kept = std::remove_if(first, last, [&](const Line& line) {
        return line.kind == LineKind::Key && sameName(textOf(line.name), wanted);
    });
    lines_.erase(kept, last);
}

void IniDocument::removeSection(std::u16string_view section) {
    const std::u16string_view wanted = trimBlanks(section);
    std::vector<Section> removed;
    if (wanted.empty()) removed.push_back({0, nextHeader(0), false});
    for (std::size_t i = nextHeader(0); i < lines_.size(); i = nextHeader(i + 1)) {
        if (sameName(textOf(lines_[i].name), wanted)) removed.push_back({i, nextHeader(i + 1), true});
    }
    // From the last section backwards, so that the places of those still to go stay valid.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(it->begin),
                     lines_.begin() + static_cast<std::ptrdiff_t>(it->end));
    }
}

}  // namespace kestravon::ini
