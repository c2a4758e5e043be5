#include "settings/IniDocument.h"

#include <algorithm>

#include "settings/IniNames.h"

namespace kestravon::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreak = "\r\n";

std::string_view withoutEnclosingQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

void addOnce(std::vector<std::string>& names, std::string_view name) {
    const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
    if (!known) names.emplace_back(name);
}

}  // namespace

IniDocument::Line IniDocument::makeLine(std::string text, std::string ending) {
    Line line{.text = std::move(text), .ending = std::move(ending)};
    const std::string_view content = trimBlanks(line.text);
    if (content.empty()) {
        line.kind = LineKind::Blank;
    } else if (content.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (content.front() == '[') {
        line.kind = LineKind::Header;
        const std::string_view inside = content.substr(1);
        line.name = trimBlanks(inside.substr(0, inside.find(']')));
    } else {
        line.kind = LineKind::Key;
        const std::size_t equals = content.find('=');
        line.name = trimBlanks(content.substr(0, equals));
        if (equals != std::string_view::npos) {
            line.value = std::string(withoutEnclosingQuotes(trimBlanks(content.substr(equals + 1))));
        }
    }
    return line;
}

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument document;
    if (bytes.starts_with(kByteOrderMark)) {
        document.byteOrderMark_ = kByteOrderMark;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        std::string_view text = bytes.substr(0, feed);
        std::string_view ending;
        if (feed != std::string_view::npos) {
            const bool carriageReturn = text.ends_with('\r');
            if (carriageReturn) text.remove_suffix(1);
            ending = bytes.substr(text.size(), carriageReturn ? 2 : 1);
        }
        document.lines_.push_back(makeLine(std::string(text), std::string(ending)));
        bytes.remove_prefix(text.size() + ending.size());
    }
    return document;
}

std::string IniDocument::bytes() const {
    std::string result = byteOrderMark_;
    for (const Line& line : lines_) result.append(line.text).append(line.ending);
    return result;
}

std::vector<IniDocument::Section> IniDocument::sections() const {
    std::vector<Section> result;
    // The keys before the first header form a section only when there is at least one of them.
    result.push_back({0, 0, std::string_view()});
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Header) result.push_back({i, i + 1, lines_[i].name});
        result.back().end = i + 1;
    }
    const Section& leading = result.front();
    const bool leadingHasKeys = std::any_of(lines_.begin() + static_cast<std::ptrdiff_t>(leading.begin),
                                            lines_.begin() + static_cast<std::ptrdiff_t>(leading.end),
                                            [](const Line& line) { return line.kind == LineKind::Key; });
    if (!leadingHasKeys) result.erase(result.begin());
    return result;
}

std::optional<IniDocument::Section> IniDocument::firstSection(std::string_view name) const {
    for (const Section& section : sections()) {
        if (sameName(section.name, trimBlanks(name))) return section;
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::firstKeyLine(const Section& section, std::string_view key) const {
    for (std::size_t i = section.begin; i < section.end; ++i) {
        if (lines_[i].kind == LineKind::Key && sameName(lines_[i].name, trimBlanks(key))) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    const auto found = firstSection(section);
    if (!found) return std::nullopt;
    const auto line = firstKeyLine(*found, key);
    if (!line) return std::nullopt;
    return lines_[*line].value;
}

std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> names;
    for (const Section& section : sections()) addOnce(names, section.name);
    return names;
}

std::optional<std::vector<std::string>> IniDocument::keyNames(std::string_view section) const {
    const auto found = firstSection(section);
    if (!found) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t i = found->begin; i < found->end; ++i) {
        if (lines_[i].kind == LineKind::Key) addOnce(names, lines_[i].name);
    }
    return names;
}

void IniDocument::insertLine(std::size_t position, std::string text) {
    // The line before a new one may have been the last line of the file, without a break.
    if (position > 0 && lines_[position - 1].ending.empty()) lines_[position - 1].ending = kLineBreak;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), makeLine(std::move(text), std::string(kLineBreak)));
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view keyName = trimBlanks(key);
    std::string keyLine = std::string(keyName) + "=" + std::string(value);
    const auto found = firstSection(section);
    if (!found) {
        std::string header = "[";
        header.append(trimBlanks(section)).append("]");
        insertLine(lines_.size(), std::move(header));
        insertLine(lines_.size(), std::move(keyLine));
        return;
    }
    if (const auto existing = firstKeyLine(*found, keyName)) {
        lines_[*existing] = makeLine(lines_[*existing].name + "=" + std::string(value), std::string(kLineBreak));
        return;
    }
    std::size_t afterLastKey = found->begin + 1;  // just below the header when the section has no key yet
    for (std::size_t i = found->begin; i < found->end; ++i) {
        if (lines_[i].kind == LineKind::Key) afterLastKey = i + 1;
    }
    insertLine(afterLastKey, std::move(keyLine));
}

void IniDocument::removeKey(std::string_view section, std::string_view key) {
    const auto found = firstSection(section);
    if (!found) return;
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(found->begin);
    const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(found->end);
    const auto kept = std::remove_if(first, last, [&](const Line& line) {
        return line.kind == LineKind::Key && sameName(line.name, trimBlanks(key));
    });
    lines_.erase(kept, last);
}

void IniDocument::removeSection(std::string_view section) {
    // From the last section backwards, so that the places of those still to go stay valid.
    const std::vector<Section> all = sections();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!sameName(it->name, trimBlanks(section))) continue;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(it->begin),
                     lines_.begin() + static_cast<std::ptrdiff_t>(it->end));
    }
}

}  // namespace kestravon::ini
