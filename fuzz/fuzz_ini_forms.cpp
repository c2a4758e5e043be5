// One INI text in every form a file may hold it in, and with each form of line ends: code page 1251
// bytes (where every character has a byte of its own and the bytes do not start like a byte-order
// mark), UTF-8 after its mark (where the text holds no half of a surrogate pair), UTF-16 after its mark
// in either byte order; its lines ending as given, or all in CR LF, LF or CR. Every form must be taken
// for what it is, keep every byte, and read the same: the same sections, the same keys in each, the same
// values. A value written and a key and a section removed must change each form in the same way: the
// edited file, read as characters in its own form, is the same text whatever the form.
//
// The input: a byte whose bit 0 says how the text is given (0: code page 1251 bytes, 1: UTF-16 units,
// little-endian in pairs), whose bits 1 and 2 pick the line ends (as given, CR LF, LF, CR) and whose
// others the form compared with little-endian UTF-16, which holds every text; then the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Utf8.h"
#include "platform/cp1251.h"
#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"

namespace {

using kestravon::ini::IniDocument;
using kestravon::ini::IniEncoding;

constexpr std::size_t kNamesChecked = 4;

std::u16string givenText(std::string_view input, bool asUnits) {
    if (!asUnits) return kestravon::cp1251::toText(input);
    std::u16string units;
    for (std::size_t i = 0; i + 1 < input.size(); i += 2) {
        units +=
            static_cast<char16_t>(static_cast<unsigned char>(input[i]) | static_cast<unsigned char>(input[i + 1]) << 8);
    }
    return units;
}

// The text with every line end (CR LF, CR, LF) made the one given; as it is without one.
std::u16string withLineEnds(std::u16string_view text, std::optional<std::u16string_view> lineEnd) {
    if (!lineEnd) return std::u16string(text);
    std::u16string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            result += *lineEnd;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string utf16Bytes(std::u16string_view text, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

struct Form {
    IniEncoding encoding;
    std::string bytes;
};

// Little-endian UTF-16, which holds every text, first.
std::vector<Form> formsOf(std::u16string_view text) {
    std::vector<Form> forms{{IniEncoding::Utf16LittleEndian, utf16Bytes(text, true)}};
    const std::string ansi = kestravon::cp1251::toBytes(text);
    const bool ansiHoldsIt = std::all_of(text.begin(), text.end(), kestravon::cp1251::hasOwnByte);
    const bool startsLikeAMark =
        ansi.starts_with("\xEF\xBB\xBF") || ansi.starts_with("\xFF\xFE") || ansi.starts_with("\xFE\xFF");
    if (ansiHoldsIt && !startsLikeAMark) forms.push_back({IniEncoding::CodePage1251, ansi});
    if (const auto utf8 = kestravon::toUtf8Exactly(text)) forms.push_back({IniEncoding::Utf8, "\xEF\xBB\xBF" + *utf8});
    forms.push_back({IniEncoding::Utf16BigEndian, utf16Bytes(text, false)});
    return forms;
}

// A file's characters read plainly in the form it is known to be in.
std::u16string charactersOf(const Form& form) {
    const std::string_view bytes(form.bytes);
    switch (form.encoding) {
        case IniEncoding::CodePage1251: return kestravon::cp1251::toText(bytes);
        case IniEncoding::Utf8: return kestravon::fromUtf8(bytes.substr(3));
        case IniEncoding::Utf16LittleEndian:
        case IniEncoding::Utf16BigEndian: {
            const bool little = form.encoding == IniEncoding::Utf16LittleEndian;
            std::u16string units;
            for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
                const auto first = static_cast<unsigned char>(bytes[i]),
                           second = static_cast<unsigned char>(bytes[i + 1]);
                units += static_cast<char16_t>(little ? (second << 8 | first) : (first << 8 | second));
            }
            return units;
        }
    }
    return {};
}

// What a document reads: its sections, the keys of each and their values, the first few of each.
struct Reading {
    std::size_t sectionCount = 0;
    std::vector<std::u16string> sections;
    std::vector<std::vector<std::u16string>> keys;
    std::vector<std::vector<std::optional<std::u16string>>> values;
    bool operator==(const Reading&) const = default;
};

Reading readingOf(const IniDocument& document) {
    Reading reading;
    const auto sections = document.sectionNames();
    reading.sectionCount = sections.size();
    for (std::size_t s = 0; s < std::min(sections.size(), kNamesChecked); ++s) {
        reading.sections.emplace_back(sections[s]);
        const auto keys = document.keyNames(sections[s]);
        KESTRAVON_FUZZ_CHECK(keys.has_value());
        reading.keys.emplace_back();
        reading.values.emplace_back();
        for (std::size_t k = 0; k < std::min(keys->size(), kNamesChecked); ++k) {
            reading.keys.back().emplace_back((*keys)[k]);
            const auto value = document.value(sections[s], (*keys)[k]);
            reading.values.back().push_back(value ? std::optional<std::u16string>(*value) : std::nullopt);
        }
    }
    return reading;
}

// The first of the names when the file lists one that code page 1251 holds, as a write wants it; else
// the name given.
std::u16string writable(const std::vector<std::u16string>& names, std::u16string_view otherwise) {
    if (names.empty() || !std::all_of(names.front().begin(), names.front().end(), kestravon::cp1251::hasOwnByte)) {
        return std::u16string(otherwise);
    }
    return names.front();
}

// The edited file as characters, in the form it keeps.
template <typename Edit>
std::u16string editedCharacters(const Form& form, Edit edit) {
    IniDocument document = IniDocument::parse(form.bytes);
    edit(document);
    KESTRAVON_FUZZ_CHECK(document.encoding() == form.encoding);
    return charactersOf({form.encoding, document.bytes()});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr std::optional<std::u16string_view> kLineEnds[] = {std::nullopt, u"\r\n", u"\n", u"\r"};
    const std::u16string text =
        withLineEnds(givenText(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), data[0] & 1),
                     kLineEnds[(data[0] >> 1) % 4]);

    std::optional<Reading> firstReading;
    std::optional<std::u16string> firstWritten, firstKeyRemoved, firstSectionRemoved;
    const auto same = [](std::optional<std::u16string>& first, const std::u16string& now) {
        if (!first) first = now;
        KESTRAVON_FUZZ_CHECK(*first == now);
    };
    // Each input compares little-endian UTF-16 with one other form.
    const std::vector<Form> forms = formsOf(text);
    const Form& other = forms[1 + (data[0] >> 3) % (forms.size() - 1)];
    for (const Form* form : {&forms.front(), &other}) {
        const IniDocument document = IniDocument::parse(form->bytes);
        KESTRAVON_FUZZ_CHECK(document.encoding() == form->encoding);
        KESTRAVON_FUZZ_CHECK(document.bytes() == form->bytes);
        const Reading reading = readingOf(document);
        if (!firstReading) firstReading = reading;
        KESTRAVON_FUZZ_CHECK(reading == *firstReading);

        const bool listsAKey = !reading.keys.empty() && !reading.keys.front().empty();
        const std::u16string section = writable(reading.sections, u"Новый раздел");
        const std::u16string key = writable(listsAKey ? reading.keys.front() : std::vector<std::u16string>{}, u"ключ");
        same(firstWritten, editedCharacters(*form, [&](IniDocument& d) { d.setValue(section, key, u"значение"); }));
        same(firstKeyRemoved, editedCharacters(*form, [&](IniDocument& d) { d.removeKey(section, key); }));
        same(firstSectionRemoved, editedCharacters(*form, [&](IniDocument& d) { d.removeSection(section); }));
    }
    return 0;
}
