// The profile-file reader and writer on any file content. The input is the content, optionally followed
// by a query: content NUL section NUL key NUL default, split at its last three NULs (the content may hold
// NULs too).
//
// Checked for the query and for every section and key the file lists (the first few of each):
// - parsing keeps every byte: the document writes back exactly the content;
// - the document reads values and lists names as a plain line-by-line reading of the rules in
//   docs/ini-files.md does (decode the whole text, split it into lines, walk them from the top);
// - each read form, with the buffer size that cInifile uses and with a small one, stays inside its
//   buffer, ends it with a NUL (two after a list), places at most size - 1 bytes of a value and
//   size - 2 of a list, and places exactly the start of what the document holds;
// - a listed name is one that the file can hold and the reader finds again: no blanks around it, no
//   line break or NUL in it, no "=" in a key name, and each listed section has its keys;
// - a write of the query's section and key that the service allows reads back after parsing the
//   written bytes again, and leaves every other value as it was; a removed key or section no longer
//   reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Utf8.h"
#include "platform/cp1251.h"
#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"
#include "settings/IniNames.h"
#include "settings/IniStructure.h"
#include "settings/ProfileRead.h"

namespace {

using kestravon::ini::IniDocument;
using Names = std::vector<std::u16string>;

constexpr std::uint32_t kValueSize = 255;  // what cInifile reads a value into
constexpr std::uint32_t kListSize = 8192;  // and a listing
constexpr std::size_t kGuardSize = 16;
constexpr char kGuard = '\xA5';
constexpr std::size_t kNamesChecked = 16;
constexpr std::u16string_view kWrittenValue = u"written";

struct Query {
    std::string_view content;
    std::optional<std::string> section, key, defaultText;
};

Query splitInput(std::string_view input) {
    std::size_t nuls[3];
    std::size_t end = input.size();
    for (std::size_t& nul : nuls) {
        nul = end == 0 ? std::string_view::npos : input.rfind('\0', end - 1);
        if (nul == std::string_view::npos) return {input, "List", "0", std::nullopt};
        end = nul;
    }
    const auto field = [&](std::size_t from, std::size_t to) {
        return std::string(input.substr(from + 1, to - from - 1));
    };
    Query query{input.substr(0, nuls[2]), field(nuls[2], nuls[1]), field(nuls[1], nuls[0]),
                field(nuls[0], input.size())};
    if (query.defaultText->empty()) query.defaultText.reset();  // reads the same as an empty one
    return query;
}

const char* pointer(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// A name taken from the file may hold a NUL; the reader receives it cut there, as a C string.
std::optional<std::string> asReceived(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string(text->c_str());
}

std::u16string text(const std::string& bytes) { return kestravon::cp1251::toText(bytes); }
std::string bytes(std::u16string_view text) { return kestravon::cp1251::toBytes(text); }

Names copied(const std::vector<std::u16string_view>& names) { return {names.begin(), names.end()}; }

// ---- The rules read plainly ----------------------------------------------------------------------

bool plainBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\v' || unit == u'\f' || unit == 0x1A;
}

std::u16string_view plainTrim(std::u16string_view text) {
    while (!text.empty() && plainBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && plainBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::u16string_view plainCut(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

std::u16string plainCharacters(std::string_view content) {
    const auto unitOf = [&](std::size_t at, bool big) {
        const auto byte = [&](std::size_t i) { return static_cast<char16_t>(static_cast<unsigned char>(content[i])); };
        if (at + 1 == content.size()) return byte(at);
        return big ? static_cast<char16_t>(byte(at) << 8 | byte(at + 1))
                   : static_cast<char16_t>(byte(at + 1) << 8 | byte(at));
    };
    if (content.starts_with("\xEF\xBB\xBF")) return kestravon::fromUtf8(content.substr(3));
    const bool little = content.starts_with("\xFF\xFE");
    if (little || content.starts_with("\xFE\xFF")) {
        std::u16string units;
        for (std::size_t at = 2; at < content.size(); at += 2) units.push_back(unitOf(at, !little));
        return units;
    }
    return kestravon::cp1251::toText(content);
}

struct PlainLine {
    enum { Blank, Comment, Header, Key } kind;
    std::u16string_view name;
    std::optional<std::u16string_view> value;
};

std::vector<PlainLine> plainLines(std::u16string_view characters) {
    std::vector<PlainLine> lines;
    while (!characters.empty()) {
        const std::size_t lineEnd = std::min(characters.find(u'\r'), characters.find(u'\n'));
        const std::u16string_view content = plainTrim(characters.substr(0, lineEnd));
        std::size_t next = lineEnd == std::u16string_view::npos ? characters.size() : lineEnd + 1;
        if (lineEnd != std::u16string_view::npos && characters[lineEnd] == u'\r' && next < characters.size() &&
            characters[next] == u'\n') {
            ++next;
        }
        characters.remove_prefix(next);
        if (content.empty()) {
            lines.push_back({PlainLine::Blank, {}, {}});
        } else if (content[0] == u';') {
            lines.push_back({PlainLine::Comment, {}, {}});
        } else if (content[0] == u'[' && content.find(u']') != std::u16string_view::npos) {
            const std::size_t last = content.rfind(u']');
            lines.push_back({PlainLine::Header, plainTrim(plainCut(content.substr(1, last - 1))), {}});
        } else {
            const std::size_t equals = content.find(u'=');
            PlainLine line{PlainLine::Key, plainTrim(plainCut(content.substr(0, equals))), {}};
            if (equals != std::u16string_view::npos) {
                std::u16string_view value = plainCut(plainTrim(content.substr(equals + 1)));
                if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0]) {
                    value = value.substr(1, value.size() - 2);
                }
                line.value = value;
            }
            lines.push_back(line);
        }
    }
    return lines;
}

// The lines of the first section of that name, without its header: for the empty name, those before the
// first header.
std::optional<std::vector<PlainLine>> plainSection(const std::vector<PlainLine>& lines, std::u16string_view section) {
    const std::u16string_view wanted = plainTrim(section);
    auto line = lines.begin();
    if (!wanted.empty()) {
        line = std::find_if(lines.begin(), lines.end(), [&](const PlainLine& l) {
            return l.kind == PlainLine::Header && kestravon::ini::sameName(l.name, wanted);
        });
        if (line == lines.end()) return std::nullopt;
        ++line;
    }
    const auto end = std::find_if(line, lines.end(), [](const PlainLine& l) { return l.kind == PlainLine::Header; });
    return std::vector<PlainLine>(line, end);
}

void addOnce(Names& names, std::u16string_view name) {
    const bool known =
        std::any_of(names.begin(), names.end(), [&](const auto& n) { return kestravon::ini::sameName(n, name); });
    if (!known) names.emplace_back(name);
}

std::optional<std::u16string> plainValue(const std::vector<PlainLine>& lines, std::u16string_view section,
                                         std::u16string_view key) {
    const auto found = plainSection(lines, section);
    if (!found) return std::nullopt;
    for (const PlainLine& line : *found) {
        if (line.kind == PlainLine::Key && kestravon::ini::sameName(line.name, plainTrim(key))) {
            return line.value ? std::optional<std::u16string>(*line.value) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Every key line with a value, a repeated name each time it stands.
std::optional<Names> plainKeys(const std::vector<PlainLine>& lines, std::u16string_view section) {
    const auto found = plainSection(lines, section);
    if (!found) return std::nullopt;
    Names names;
    for (const PlainLine& line : *found) {
        if (line.kind == PlainLine::Key && line.value) names.emplace_back(line.name);
    }
    return names;
}

// Every header's name once, the empty name never.
Names plainSections(const std::vector<PlainLine>& lines) {
    Names names;
    for (const PlainLine& line : lines) {
        if (line.kind == PlainLine::Header && !line.name.empty()) addOnce(names, line.name);
    }
    return names;
}

// ---- The reader's forms --------------------------------------------------------------------------

std::string joinedList(const Names& names) {
    std::string list;
    for (const std::u16string& name : names) list.append(bytes(name)).push_back('\0');
    return list;
}

// What a read form must place: the list when it is one, else the value or the default.
struct Expected {
    std::string text;
    bool isList;
};

Expected expectedRead(const IniDocument& document, const std::optional<std::string>& section,
                      const std::optional<std::string>& key, const std::optional<std::string>& defaultText) {
    const std::string fallback(kestravon::ini::trimTrailingBlanks(defaultText ? *defaultText : ""));
    if (!section) return {joinedList(copied(document.sectionNames())), true};
    if (!key) {
        const auto keys = document.keyNames(text(*section));
        return keys ? Expected{joinedList(copied(*keys)), true} : Expected{fallback, false};
    }
    const auto value = document.value(text(*section), text(*key));
    return {value ? bytes(*value) : fallback, false};
}

void checkRead(const IniDocument& document, const std::optional<std::string>& section,
               const std::optional<std::string>& key, const std::optional<std::string>& defaultText,
               std::uint32_t size) {
    std::vector<char> buffer(size + kGuardSize, kGuard);
    const std::uint32_t count = kestravon::readProfileString(&document, pointer(section), pointer(key),
                                                             pointer(defaultText), buffer.data(), size);
    KESTRAVON_FUZZ_CHECK(std::all_of(buffer.begin() + size, buffer.end(), [](char byte) { return byte == kGuard; }));

    const Expected expected = expectedRead(document, asReceived(section), asReceived(key), asReceived(defaultText));
    const std::uint32_t room = expected.isList ? (size < 2 ? 0 : size - 2) : size - 1;
    KESTRAVON_FUZZ_CHECK(count == std::min<std::size_t>(expected.text.size(), room));
    KESTRAVON_FUZZ_CHECK(std::memcmp(buffer.data(), expected.text.data(), count) == 0);
    KESTRAVON_FUZZ_CHECK(buffer[count] == '\0');
    if (expected.isList && size >= 2) KESTRAVON_FUZZ_CHECK(buffer[count + 1] == '\0');
}

void checkEveryForm(const IniDocument& document, const std::optional<std::string>& section,
                    const std::optional<std::string>& key, const std::optional<std::string>& defaultText,
                    std::uint32_t smallSize) {
    checkRead(document, section, key, defaultText, key ? kValueSize : kListSize);
    checkRead(document, section, key, defaultText, smallSize);
}

void checkAgainstPlainReading(const IniDocument& document, const std::vector<PlainLine>& plain,
                              std::u16string_view section, std::u16string_view key) {
    const auto value = document.value(section, key);
    KESTRAVON_FUZZ_CHECK((value ? std::optional<std::u16string>(*value) : std::nullopt) ==
                         plainValue(plain, section, key));
    const auto keys = document.keyNames(section);
    KESTRAVON_FUZZ_CHECK((keys ? std::optional<Names>(copied(*keys)) : std::nullopt) == plainKeys(plain, section));
}

bool hasSurroundingBlanks(std::u16string_view name) { return kestravon::ini::trimBlanks(name).size() != name.size(); }
bool holdsBreakOrNul(std::u16string_view name) {
    return name.find_first_of(std::u16string_view(u"\r\n\0", 3)) != name.npos;
}

void checkListedNames(const IniDocument& document, const std::vector<PlainLine>& plain, std::uint32_t smallSize) {
    Names sections = copied(document.sectionNames());
    KESTRAVON_FUZZ_CHECK(sections == plainSections(plain));
    // The keys before the first header are a section that no listing names, but read all the same.
    sections.insert(sections.begin(), u"");
    for (std::size_t s = 0; s < std::min(sections.size(), kNamesChecked); ++s) {
        const std::u16string& section = sections[s];
        KESTRAVON_FUZZ_CHECK(!hasSurroundingBlanks(section) && !holdsBreakOrNul(section));
        const auto keys = document.keyNames(section);
        KESTRAVON_FUZZ_CHECK(keys.has_value());
        checkEveryForm(document, bytes(section), std::nullopt, std::nullopt, smallSize);
        for (std::size_t k = 0; k < std::min(keys->size(), kNamesChecked); ++k) {
            const std::u16string_view key = (*keys)[k];
            KESTRAVON_FUZZ_CHECK(!hasSurroundingBlanks(key) && !holdsBreakOrNul(key));
            KESTRAVON_FUZZ_CHECK(key.find(u'=') == std::u16string_view::npos && !key.starts_with(u';'));
            checkAgainstPlainReading(document, plain, section, key);
            checkEveryForm(document, bytes(section), bytes(key), std::string("FAIL"), smallSize);
        }
    }
}

// ---- Writes --------------------------------------------------------------------------------------

struct KnownValue {
    std::u16string section, key;
    std::optional<std::u16string> value;
};

std::vector<KnownValue> someValues(const IniDocument& document) {
    std::vector<KnownValue> values;
    // The keys before the first header too, which no listing of sections names.
    Names sections = copied(document.sectionNames());
    sections.insert(sections.begin(), u"");
    for (std::size_t s = 0; s < std::min(sections.size(), kNamesChecked); ++s) {
        const Names keys = copied(*document.keyNames(sections[s]));
        for (std::size_t k = 0; k < std::min(keys.size(), kNamesChecked); ++k) {
            const auto value = document.value(sections[s], keys[k]);
            values.push_back({sections[s], keys[k], value ? std::optional<std::u16string>(*value) : std::nullopt});
        }
    }
    return values;
}

IniDocument reread(const IniDocument& document) { return IniDocument::parse(document.bytes()); }

// The service refuses an edit after which the file would read in another form.
bool keepsItsForm(const IniDocument& edited) {
    return kestravon::ini::encodingOf(edited.bytes()).encoding == edited.encoding();
}

template <typename Concerned>
void checkWritten(const IniDocument& written, std::u16string_view section, std::u16string_view key,
                  const std::vector<KnownValue>& before, Concerned concerned) {
    const IniDocument writtenAgain = reread(written);
    KESTRAVON_FUZZ_CHECK(writtenAgain.value(section, key) == std::optional(kWrittenValue));
    for (const KnownValue& known : before) {
        if (concerned(known)) continue;
        const auto after = writtenAgain.value(known.section, known.key);
        KESTRAVON_FUZZ_CHECK((after ? std::optional<std::u16string>(*after) : std::nullopt) == known.value);
    }
}

void checkWrites(std::string_view content, const IniDocument& document, const std::string& section,
                 const std::string& key) {
    if (kestravon::ini::wouldChangeStructure(section.c_str(), key.c_str(), "written")) return;
    const std::u16string sectionName = text(section);
    const std::u16string keyName = text(key);
    const auto concerned = [&](const KnownValue& known) {
        return kestravon::ini::sameName(kestravon::ini::trimBlanks(sectionName), known.section) &&
               kestravon::ini::sameName(kestravon::ini::trimBlanks(keyName), known.key);
    };
    const std::vector<KnownValue> before = someValues(document);

    IniDocument written = IniDocument::parse(content);
    written.setValue(sectionName, keyName, kWrittenValue);
    if (keepsItsForm(written)) checkWritten(written, sectionName, keyName, before, concerned);

    IniDocument keyRemoved = IniDocument::parse(content);
    keyRemoved.removeKey(sectionName, keyName);
    if (keepsItsForm(keyRemoved)) KESTRAVON_FUZZ_CHECK(!reread(keyRemoved).value(sectionName, keyName).has_value());

    IniDocument sectionRemoved = IniDocument::parse(content);
    sectionRemoved.removeSection(sectionName);
    if (keepsItsForm(sectionRemoved)) {
        const auto keysLeft = reread(sectionRemoved).keyNames(sectionName);
        KESTRAVON_FUZZ_CHECK(!keysLeft || keysLeft->empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Query query = splitInput(input);
    const IniDocument document = IniDocument::parse(query.content);
    KESTRAVON_FUZZ_CHECK(document.bytes() == query.content);

    const std::u16string characters = plainCharacters(query.content);
    const std::vector<PlainLine> plain = plainLines(characters);
    const auto section = asReceived(query.section);
    const auto key = asReceived(query.key);
    checkAgainstPlainReading(document, plain, text(*section), text(*key));

    const auto smallSize = static_cast<std::uint32_t>(1 + size % 40);
    checkEveryForm(document, query.section, query.key, query.defaultText, smallSize);
    checkEveryForm(document, query.section, std::nullopt, query.defaultText, smallSize);
    checkEveryForm(document, std::nullopt, std::nullopt, query.defaultText, smallSize);
    checkListedNames(document, plain, smallSize);
    checkWrites(query.content, document, *section, *key);
    return 0;
}
