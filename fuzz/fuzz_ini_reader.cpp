// The profile-file reader on any file content. The input is the content, optionally followed by a query:
// content NUL section NUL key NUL default, split at its last three NULs (the content may hold NULs too).
//
// Checked for the query and for every section and key the file lists (the first few of each):
// - parsing keeps every byte: the document writes back exactly the content;
// - each read form, with the buffer size that cInifile uses and with a small one, stays inside its
//   buffer, ends it with a NUL (two after a list), places at most size - 1 bytes of a value and
//   size - 2 of a list, and places exactly the start of what the document holds;
// - a listed name is one that the file can hold and the reader finds again: no blanks around it, no
//   "=" in a key name, no "]" in a section name, and each listed section has its keys.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "settings/IniDocument.h"
#include "settings/IniNames.h"
#include "settings/ProfileRead.h"

namespace {

using kestravon::ini::IniDocument;

constexpr std::uint32_t kValueSize = 255;  // what cInifile reads a value into
constexpr std::uint32_t kListSize = 8192;  // and a listing
constexpr std::size_t kGuardSize = 16;
constexpr char kGuard = '\xA5';
constexpr std::size_t kNamesChecked = 16;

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
    const auto field = [&](std::size_t from, std::size_t to) { return std::string(input.substr(from + 1, to - from - 1)); };
    Query query{input.substr(0, nuls[2]), field(nuls[2], nuls[1]), field(nuls[1], nuls[0]), field(nuls[0], input.size())};
    if (query.defaultText->empty()) query.defaultText.reset();  // reads the same as an empty one
    return query;
}

const char* pointer(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// A name taken from the file may hold a NUL; the reader receives it cut there, as a C string.
std::optional<std::string> asReceived(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string(text->c_str());
}

std::string joinedList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list.append(name).push_back('\0');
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
    if (!section) return {joinedList(document.sectionNames()), true};
    if (!key) {
        const auto keys = document.keyNames(*section);
        return keys ? Expected{joinedList(*keys), true} : Expected{fallback, false};
    }
    return {document.value(*section, *key).value_or(fallback), false};
}

void checkRead(const IniDocument& document, const std::optional<std::string>& section,
               const std::optional<std::string>& key, const std::optional<std::string>& defaultText,
               std::uint32_t size) {
    std::vector<char> buffer(size + kGuardSize, kGuard);
    const std::uint32_t count =
        kestravon::readProfileString(&document, pointer(section), pointer(key), pointer(defaultText), buffer.data(), size);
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

bool hasSurroundingBlanks(std::string_view name) { return kestravon::ini::trimBlanks(name).size() != name.size(); }

void checkListedNames(const IniDocument& document, std::uint32_t smallSize) {
    const std::vector<std::string> sections = document.sectionNames();
    for (std::size_t s = 0; s < std::min(sections.size(), kNamesChecked); ++s) {
        const std::string& section = sections[s];
        KESTRAVON_FUZZ_CHECK(!hasSurroundingBlanks(section));
        KESTRAVON_FUZZ_CHECK(section.find(']') == std::string::npos);
        const auto keys = document.keyNames(section);
        KESTRAVON_FUZZ_CHECK(keys.has_value());
        checkEveryForm(document, section, std::nullopt, std::nullopt, smallSize);
        for (std::size_t k = 0; k < std::min(keys->size(), kNamesChecked); ++k) {
            const std::string& key = (*keys)[k];
            KESTRAVON_FUZZ_CHECK(!hasSurroundingBlanks(key));
            KESTRAVON_FUZZ_CHECK(key.find('=') == std::string::npos);
            KESTRAVON_FUZZ_CHECK(!key.starts_with(';') && !key.starts_with('['));
            checkEveryForm(document, section, key, std::string("FAIL"), smallSize);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Query query = splitInput(input);
    const IniDocument document = IniDocument::parse(query.content);
    KESTRAVON_FUZZ_CHECK(document.bytes() == query.content);

    const auto smallSize = static_cast<std::uint32_t>(1 + size % 40);
    checkEveryForm(document, query.section, query.key, query.defaultText, smallSize);
    checkEveryForm(document, query.section, std::nullopt, query.defaultText, smallSize);
    checkEveryForm(document, std::nullopt, std::nullopt, query.defaultText, smallSize);
    checkListedNames(document, smallSize);
    return 0;
}
