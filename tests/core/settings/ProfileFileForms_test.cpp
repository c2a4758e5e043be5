// INI files in every form that users and Windows programs leave them in: line ends, byte-order marks,
// odd headers, blanks and NULs. Each case gives the file's bytes and what Windows' profile service reads
// from them or leaves after a write; the Windows side was observed under Wine 8 through the W profile
// functions, and the tests check it again whenever they run under Wine against the system's service. The
// program's own service reads and writes the same, except where a case says otherwise and why
// (docs/ini-files.md lists every such difference).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileFileTesting.h"
#include "platform/Utf8.h"

namespace kestravon {
namespace {

using namespace std::string_literals;
using test::Arg;

constexpr const char* kDefault = "FAIL";

// Code page 1251 bytes of a text.
std::string ansi(std::u16string_view text) { return test::ansi(text); }
std::string utf8WithMark(std::u16string_view text) { return "\xEF\xBB\xBF" + toUtf8(text); }
std::string utf16WithMark(std::u16string_view text, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

const std::u16string kUnicodeSample = u"[Раздел]\r\nКлюч=Значение\r\nbest=café ∞ 中\r\n[a]\r\nk=1\r\n";

// Files of blanks and NULs, each read in several cases.
const std::string kBlanksAroundNames = "[a]\r\n\vk1\v=\vv1\v\r\n\fk2\f=\fv2\f\r\n\x1Ak3\x1A=\x1Av3\x1A\r\n";
const std::string kOtherCharacters = "[a]\r\n\xA0k\xA0=\xA0v\xA0\r\n\x01j\x01=\x01w\x01\r\n\x85m\x85=\x85x\x85\r\n";
const std::string kBlanksAroundHeaders =
    "\v[a]\v\r\nk=1\r\n\x1A[b]\x1A\r\nk=2\r\n\f[c]\f\r\nk=3\r\n[\vd\x1A]\r\nk=4\r\n\xA0[f]\r\n";
const std::string kOddHeaders =
    "[a b]\r\nk=1\r\n[[nested]]\r\nk=2\r\n[]\r\nk=3\r\n[ ]\r\nk=4\r\n[S]]\r\nk=5\r\n[H] k=v\r\nk=6\r\n[notheader=1\r\nk=7\r\n";
const std::string kNuls = "[a]\r\nk=ab\0cd\r\nj\0x=1\r\nm= x \0 y \r\nq=\"ab\0cd\"\r\n"s;

std::string describe(const Arg& section, const Arg& key) {
    return (section ? "[" + *section + "]" : "(sections)") + " " + (key ? *key : "(keys)");
}

// Bytes in, value out. A key left out reads the section's key list, a section left out too the file's
// sections; a missing value or list reads as kDefault.
struct ReadCase {
    const char* form;
    std::string file;
    Arg section, key;
    std::string windows;
    std::optional<std::string> own = {};  // where the program's own service reads otherwise
    // Wine reads a lone last byte of UTF-16 with whatever byte its memory holds after the file's, so
    // only the program's own service is checked (it reads the byte as the character of its value,
    // which is what Wine gives when that memory holds 0).
    bool loneByte = false;
};

const std::vector<ReadCase>& readCases() {
    static const std::vector<ReadCase> cases = {
        // Line ends
        {"lines ending in CR alone", "[a]\rk=1\rj=2\r[b]\rx=3", "a", "k", "1"},
        {"lines ending in CR alone", "[a]\rk=1\rj=2\r[b]\rx=3", "a", "j", "2"},
        {"lines ending in CR alone", "[a]\rk=1\rj=2\r[b]\rx=3", "b", "x", "3"},
        {"lines ending in CR alone", "[a]\rk=1\rj=2\r[b]\rx=3", "a", {}, "k\0j\0"s},
        {"lines ending in CR alone", "[a]\rk=1\rj=2\r[b]\rx=3", {}, {}, "a\0b\0"s},
        {"lines ending in CR CR LF", "[a]\r\r\nk=1\r\r\nj=2\r\r\n", "a", "k", "1"},
        {"lines ending in CR CR LF", "[a]\r\r\nk=1\r\r\nj=2\r\r\n", "a", {}, "k\0j\0"s},
        {"a lone CR among CR LF", "[a]\r\nk=1\rj=2\r\nm=3\r\n", "a", "k", "1"},
        {"a lone CR among CR LF", "[a]\r\nk=1\rj=2\r\nm=3\r\n", "a", "j", "2"},
        {"a lone CR among CR LF", "[a]\r\nk=1\rj=2\r\nm=3\r\n", "a", {}, "k\0j\0m\0"s},
        {"lines ending in LF CR", "[a]\n\rk=1\n\rj=2", "a", "j", "2"},
        {"a last line ending in CR", "[a]\r\nk=1\r", "a", "k", "1"},
        {"a CR inside a header", "[a\r]\r\nk=1\r\n", "a", "k", kDefault},
        // "[a" and "]" are lines of their own, so k is a key before the first header, whose section with
        // the empty name is not listed.
        {"a CR inside a header", "[a\r]\r\nk=1\r\n", {}, {}, ""},
        // Observed through GetPrivateProfileStringA (code page 1251, a buffer of 64): 0 and an empty list.
        {"a CR between letters of a header", "[A\rB]\r\nk=1\r\n", {}, {}, ""},
        {"a CR between letters of a header", "[A\rB]\r\nk=1\r\n", "", "k", "1"},

        // Byte-order marks: values in code page 1251 as Windows gives them, best fit included
        {"UTF-8 with its mark", utf8WithMark(kUnicodeSample), ansi(u"Раздел"), ansi(u"Ключ"), ansi(u"Значение")},
        {"UTF-8 with its mark", utf8WithMark(kUnicodeSample), ansi(u"Раздел"), "best", "cafe ? ?"},
        {"UTF-8 with its mark", utf8WithMark(kUnicodeSample), {}, {}, ansi(u"Раздел") + "\0a\0"s},
        {"UTF-8 with its mark", utf8WithMark(kUnicodeSample), ansi(u"Раздел"), {}, ansi(u"Ключ") + "\0best\0"s},
        {"UTF-8 with its mark, not well formed", "\xEF\xBB\xBF[a]\r\nk=\xC6\xD0\r\n", "a", "k", "??"},
        {"UTF-16 LE with its mark", utf16WithMark(kUnicodeSample), ansi(u"Раздел"), ansi(u"Ключ"), ansi(u"Значение")},
        {"UTF-16 LE with its mark", utf16WithMark(kUnicodeSample), ansi(u"Раздел"), "best", "cafe ? ?"},
        {"UTF-16 LE with its mark", utf16WithMark(kUnicodeSample), {}, {}, ansi(u"Раздел") + "\0a\0"s},
        {"UTF-16 LE with its mark", utf16WithMark(kUnicodeSample), "a", "k", "1"},
        {"UTF-16 LE with lines ending in CR alone", utf16WithMark(u"[a]\rk=1\rj=2\r\n\r\nm=3\u2028n=4"), "a", "j", "2"},
        {"UTF-16 LE with lines ending in CR alone", utf16WithMark(u"[a]\rk=1\rj=2\r\n\r\nm=3\u2028n=4"), "a", "m",
         "3?n=4"},
        {"UTF-16 LE with a lone last byte", utf16WithMark(u"[a]\r\nk=1") + "A", "a", "k", "1A", {}, true},
        {"UTF-16 LE with half a surrogate pair", utf16WithMark(u"[a]\r\nk=x\xD800\r\n"), "a", "k", "x?"},
        {"UTF-16 BE with its mark", utf16WithMark(u"[a]\r\nk=Ж\r\n", true), "a", "k", ansi(u"Ж")},
        {"UTF-16 BE with a lone last byte", utf16WithMark(u"[a]\r\nk=1", true) + "A", "a", "k", "1A", {}, true},
        // The second mark is a character at the start of the first line, which is then no header.
        {"a doubled UTF-8 mark", "\xEF\xBB\xBF\xEF\xBB\xBF[a]\r\nk=1\r\n[b]\r\nj=2\r\n", "a", "k", kDefault},
        {"a doubled UTF-8 mark", "\xEF\xBB\xBF\xEF\xBB\xBF[a]\r\nk=1\r\n[b]\r\nj=2\r\n", "b", "j", "2"},
        {"a doubled UTF-8 mark", "\xEF\xBB\xBF\xEF\xBB\xBF[a]\r\nk=1\r\n[b]\r\nj=2\r\n", "", {}, "k\0"s},
        {"a doubled UTF-8 mark", "\xEF\xBB\xBF\xEF\xBB\xBF[a]\r\nk=1\r\n[b]\r\nj=2\r\n", {}, {}, "b\0"s},
        // Observed through GetPrivateProfileStringA (code page 1251, a buffer of 64): 0 and an empty list.
        {"a doubled UTF-8 mark before the only header", "\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nk=1\r\n", {}, {}, ""},
        {"a doubled UTF-8 mark before the only header", "\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nk=1\r\n", "", "k", "1"},
        {"a doubled UTF-16 mark", utf16WithMark(u"\xFEFF[a]\r\nk=1\r\n[b]\r\nj=2\r\n"), "", {}, "k\0"s},
        {"a doubled UTF-16 mark", utf16WithMark(u"\xFEFF[a]\r\nk=1\r\n[b]\r\nj=2\r\n"), {}, {}, "b\0"s},
        {"UTF-8 without a mark is code page 1251", toUtf8(u"[a]\r\nk=Жук\r\n"), "a", "k", "\xD0\x96\xD1\x83\xD0\xBA"},
        {"UTF-16 without a mark is code page 1251", utf16WithMark(u"[a]\r\nk=1\r\n").substr(2), "a", "k", kDefault},
        {"UTF-16 without a mark is code page 1251", utf16WithMark(u"[a]\r\nk=1\r\n").substr(2), {}, {}, ""},

        // Headers
        {"a header without ]", "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n", "a", "j", "2"},
        {"a header without ]", "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n", "broken", "j", kDefault},
        {"a header without ]", "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n", "a", "[broken", kDefault},
        {"a header without ]", "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n", "a", {}, "k\0j\0"s},
        {"a header without ]", "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n", {}, {}, "a\0b\0"s},
        {"a header without ] is a key line", "[x=1\r\n[a]\r\nk=1\r\n[x=2\r\n", "a", "[x", "2"},
        {"a header without ] is a key line", "[x=1\r\n[a]\r\nk=1\r\n[x=2\r\n", "", "[x", "1"},
        {"a header without ] is a key line", "[x=1\r\n[a]\r\nk=1\r\n[x=2\r\n", "a", {}, "k\0[x\0"s},
        {"a header with ] inside", "[X]y]\r\nk=1\r\n[p] q ]tail\r\nj=2\r\n", "X]y", "k", "1"},
        {"a header with ] inside", "[X]y]\r\nk=1\r\n[p] q ]tail\r\nj=2\r\n", "X", "k", kDefault},
        {"a header with ] inside", "[X]y]\r\nk=1\r\n[p] q ]tail\r\nj=2\r\n", "p] q", "j", "2"},
        {"a header with ] inside", "[X]y]\r\nk=1\r\n[p] q ]tail\r\nj=2\r\n", {}, {}, "X]y\0p] q\0"s},
        // Observed through GetPrivateProfileStringA (code page 1251, a buffer of 64): 15 and this list, a
        // repeated key listed each time it stands.
        {"headers oddly written", kOddHeaders, "H", {}, "k\0[notheader\0k\0"s},
        {"headers oddly written", kOddHeaders, "H", "k", "6"},
        // The keys before the first header are the section with the empty name, always the first one of
        // that name: a read of "" never reaches "[]".
        {"an empty header", "top=0\r\n[]\r\nk=1\r\n[a]\r\nm=2\r\n", "", "top", "0"},
        {"an empty header", "top=0\r\n[]\r\nk=1\r\n[a]\r\nm=2\r\n", "", "k", kDefault},
        {"an empty header", "top=0\r\n[]\r\nk=1\r\n[a]\r\nm=2\r\n", " ", "k", kDefault},
        {"an empty header", "top=0\r\n[]\r\nk=1\r\n[a]\r\nm=2\r\n", "", {}, "top\0"s},
        {"an empty header", "top=0\r\n[]\r\nk=1\r\n[a]\r\nm=2\r\n", {}, {}, "a\0"s},
        {"an empty header first", "[]\r\nk=1\r\n[a]\r\nm=2\r\n", "", "k", kDefault},
        // Windows gives the default for a section whose list is empty; the program's own service an
        // empty list.
        {"an empty header first", "[]\r\nk=1\r\n[a]\r\nm=2\r\n", "", {}, kDefault, ""},
        {"an empty header first", "[]\r\nk=1\r\n[a]\r\nm=2\r\n", {}, {}, "a\0"s},
        {"a header of blanks", "[ \v]\r\nk=1\r\n", "", "k", kDefault},

        // Blanks: space, tab, vertical tab, form feed and Ctrl-Z, nothing else
        {"blanks around names and values", kBlanksAroundNames, "a", "k1", "v1"},
        {"blanks around names and values", kBlanksAroundNames, "a", "k2", "v2"},
        {"blanks around names and values", kBlanksAroundNames, "a", "\x1Ak3\x1A", "v3"},
        {"blanks around names and values", kBlanksAroundNames, "a", {}, "k1\0k2\0k3\0"s},
        {"no blanks but these", kOtherCharacters, "a", "k", kDefault},
        {"no blanks but these", kOtherCharacters, "a", "\xA0k\xA0", "\xA0v\xA0"},
        {"no blanks but these", kOtherCharacters, "a", {}, "\xA0k\xA0\0\x01j\x01\0\x85m\x85\0"s},
        {"no Unicode spaces but these", utf16WithMark(u"[a]\r\n\u3000k\u2000=\u00A0v\u3000\r\n\uFEFFj=2\r\n"), "a", "k",
         kDefault},
        {"blanks around headers", kBlanksAroundHeaders, {}, {}, "a\0b\0c\0d\0"s},
        {"blanks around headers", kBlanksAroundHeaders, "\vd\x1A", "k", "4"},
        {"Ctrl-Z inside a value", "[a]\r\nk=1\x1Aj=2\r\n", "a", "k", "1\x1Aj=2"},
        {"Ctrl-Z at the end of the file", "[a]\r\nk=1\r\n\x1A", "a", {}, "k\0"s},
        {"quotes inside blanks", "[a]\r\nq= \"a\" \r\nr=\"a\v\"\r\ns=\v'a'\x1A\r\n", "a", "q", "a"},
        {"quotes inside blanks", "[a]\r\nq= \"a\" \r\nr=\"a\v\"\r\ns=\v'a'\x1A\r\n", "a", "r", "a\v"},
        {"quotes inside blanks", "[a]\r\nq= \"a\" \r\nr=\"a\v\"\r\ns=\v'a'\x1A\r\n", "a", "s", "a"},

        // NUL
        {"a NUL in a value", kNuls, "a", "k", "ab"},
        {"a NUL in a value", kNuls, "a", "m", "x "},
        {"a NUL in a value", kNuls, "a", "q", "\"ab"},
        {"a NUL in a key name", kNuls, "a", "j", "1"},
        {"a NUL in a key name", kNuls, "a", {}, "k\0j\0m\0q\0"s},
        {"a NUL in a header", "[b\0c]\r\nn=3\r\n[d]\0e\r\nq=4\r\n\0\r\n"s, {}, {}, "b\0d\0"s},
        {"a NUL in a header", "[b\0c]\r\nn=3\r\n[d]\0e\r\nq=4\r\n\0\r\n"s, "b", "n", "3"},
        {"a NUL in a header", "[b\0c]\r\nn=3\r\n[d]\0e\r\nq=4\r\n\0\r\n"s, "d", {}, "q\0"s},

        // Keys without "=" are keys without a value: found first, read as missing, not listed
        {"a key without =", "[a]\r\nnoeq\r\nk\r\nk=1\r\nj=2\r\n", "a", "k", kDefault},
        {"a key without =", "[a]\r\nnoeq\r\nk\r\nk=1\r\nj=2\r\n", "a", {}, "k\0j\0"s},
    };
    return cases;
}

class ProfileFileFormsTest : public test::EachProfileService {
protected:
    void givenFile(const std::string& content) const { test::writeBytes(file, test::bytesOf(content)); }
    std::string read(const Arg& section, const Arg& key) const {
        return test::readProfile(section, key, kDefault, 8192, file, service()).placed();
    }

    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "forms.ini";
};

TEST_P(ProfileFileFormsTest, ReadsEachFormAsWindowsDoes) {
    for (const ReadCase& c : readCases()) {
        if (c.loneByte && systemService()) continue;
        SCOPED_TRACE(testing::Message() << c.form << ": " << describe(c.section, c.key));
        givenFile(c.file);
        EXPECT_EQ(read(c.section, c.key), systemService() ? c.windows : c.own.value_or(c.windows));
    }
}

// Operation, file bytes after, and what both services then read from the file that either one wrote.
struct Expectation {
    Arg section, key;
    std::string value;
};

struct WriteCase {
    const char* form;
    std::optional<std::string> before;  // nothing: no file yet
    Arg section, key, text;
    std::string own;      // the file after the program's own service wrote
    std::string windows;  // the file after Windows' service wrote: the whole file written anew
    std::vector<Expectation> reads;
    bool loneByte = false;  // as for ReadCase: only the program's own service writes it predictably
};

const std::vector<WriteCase>& writeCases() {
    static const std::vector<WriteCase> cases = {
        // Line ends: untouched lines keep theirs, a line written ends in CR LF
        {"lines ending in CR alone",
         "[a]\rk=1\rj=2\r[b]\rx=3",
         "a",
         "k",
         "9",
         "[a]\rk=9\r\nj=2\r[b]\rx=3",
         "[a]\r\nk=9\r\nj=2\r\n[b]\r\nx=3\r\n",
         {{"a", "k", "9"}, {"a", "j", "2"}, {"b", "x", "3"}}},
        {"lines ending in CR alone",
         "[a]\rk=1\rj=2\r[b]\rx=3",
         "a",
         "new",
         "9",
         "[a]\rk=1\rj=2\rnew=9\r\n[b]\rx=3",
         "[a]\r\nk=1\r\nj=2\r\nnew=9\r\n[b]\r\nx=3\r\n",
         {{"a", "new", "9"}, {"a", "k", "1"}, {"b", "x", "3"}}},
        {"lines ending in CR alone",
         "[a]\rk=1\rj=2\r[b]\rx=3",
         "c",
         "k",
         "9",
         "[a]\rk=1\rj=2\r[b]\rx=3\r\n[c]\r\nk=9\r\n",
         "[a]\r\nk=1\r\nj=2\r\n[b]\r\nx=3\r\n[c]\r\nk=9\r\n",
         {{"c", "k", "9"}, {"a", "j", "2"}, {"b", "x", "3"}}},
        {"lines ending in CR CR LF",
         "[a]\r\r\nk=1\r\r\nj=2\r\r\n",
         "a",
         "k",
         "9",
         "[a]\r\r\nk=9\r\n\r\nj=2\r\r\n",
         "[a]\r\nk=9\r\nj=2\r\n",
         {{"a", "k", "9"}, {"a", "j", "2"}}},
        {"a lone CR among CR LF",
         "[a]\r\nk=1\rj=2\r\nm=3\r\n",
         "a",
         "j",
         "5",
         "[a]\r\nk=1\rj=5\r\nm=3\r\n",
         "[a]\r\nk=1\r\nj=5\r\nm=3\r\n",
         {{"a", "j", "5"}, {"a", "k", "1"}, {"a", "m", "3"}}},
        {"lines ending in LF",
         "[a]\nk=1\nj=2",
         "a",
         "new",
         "9",
         "[a]\nk=1\nj=2\r\nnew=9\r\n",
         "[a]\r\nk=1\r\nj=2\r\nnew=9\r\n",
         {{"a", "new", "9"}, {"a", "j", "2"}}},

        // Byte-order marks: a file keeps its mark and its form
        {"UTF-8 with its mark",
         utf8WithMark(kUnicodeSample),
         ansi(u"Раздел"),
         ansi(u"Ключ"),
         ansi(u"Новое"),
         utf8WithMark(u"[Раздел]\r\nКлюч=Новое\r\nbest=café ∞ 中\r\n[a]\r\nk=1\r\n"),
         utf8WithMark(u"[Раздел]\r\nКлюч=Новое\r\nbest=café ∞ 中\r\n[a]\r\nk=1\r\n"),
         {{ansi(u"Раздел"), ansi(u"Ключ"), ansi(u"Новое")}, {ansi(u"Раздел"), "best", "cafe ? ?"}, {"a", "k", "1"}}},
        {"UTF-8 with its mark",
         utf8WithMark(kUnicodeSample),
         "a",
         "new",
         ansi(u"Жук"),
         utf8WithMark(kUnicodeSample + u"new=Жук\r\n"),
         utf8WithMark(kUnicodeSample + u"new=Жук\r\n"),
         {{"a", "new", ansi(u"Жук")}, {ansi(u"Раздел"), ansi(u"Ключ"), ansi(u"Значение")}}},
        {"UTF-8 with its mark",
         utf8WithMark(kUnicodeSample),
         ansi(u"Новый"),
         "k",
         ansi(u"ё№\x98"),
         utf8WithMark(kUnicodeSample + u"[Новый]\r\nk=ё№\x98\r\n"),
         utf8WithMark(kUnicodeSample + u"[Новый]\r\nk=ё№\x98\r\n"),
         {{ansi(u"Новый"), "k", ansi(u"ё№\x98")}, {"a", "k", "1"}}},
        {"UTF-8 with its mark only",
         "\xEF\xBB\xBF",
         "a",
         "k",
         ansi(u"Ж"),
         utf8WithMark(u"[a]\r\nk=Ж\r\n"),
         utf8WithMark(u"[a]\r\nk=Ж\r\n"),
         {{"a", "k", ansi(u"Ж")}}},
        {"UTF-16 LE with its mark",
         utf16WithMark(kUnicodeSample),
         ansi(u"Раздел"),
         ansi(u"Ключ"),
         ansi(u"Новое"),
         utf16WithMark(u"[Раздел]\r\nКлюч=Новое\r\nbest=café ∞ 中\r\n[a]\r\nk=1\r\n"),
         utf16WithMark(u"[Раздел]\r\nКлюч=Новое\r\nbest=café ∞ 中\r\n[a]\r\nk=1\r\n"),
         {{ansi(u"Раздел"), ansi(u"Ключ"), ansi(u"Новое")}, {"a", "k", "1"}}},
        {"UTF-16 LE with its mark",
         utf16WithMark(kUnicodeSample),
         ansi(u"Новый"),
         "k",
         ansi(u"ё"),
         utf16WithMark(kUnicodeSample + u"[Новый]\r\nk=ё\r\n"),
         utf16WithMark(kUnicodeSample + u"[Новый]\r\nk=ё\r\n"),
         {{ansi(u"Новый"), "k", ansi(u"ё")}, {ansi(u"Раздел"), "best", "cafe ? ?"}}},
        {"UTF-16 LE with its mark only",
         "\xFF\xFE",
         "a",
         "k",
         ansi(u"Ж"),
         utf16WithMark(u"[a]\r\nk=Ж\r\n"),
         utf16WithMark(u"[a]\r\nk=Ж\r\n"),
         {{"a", "k", ansi(u"Ж")}}},
        {"UTF-16 LE with lines ending in CR alone",
         utf16WithMark(u"[a]\rk=1\rj=2"),
         "a",
         "new",
         "9",
         utf16WithMark(u"[a]\rk=1\rj=2\r\nnew=9\r\n"),
         utf16WithMark(u"[a]\r\nk=1\r\nj=2\r\nnew=9\r\n"),
         {{"a", "new", "9"}, {"a", "k", "1"}}},
        {"UTF-16 LE with a lone last byte",
         utf16WithMark(u"[a]\r\nk=1") + "A",
         "a",
         "j",
         "2",
         utf16WithMark(u"[a]\r\nk=1A\r\nj=2\r\n"),
         utf16WithMark(u"[a]\r\nk=1A\r\nj=2\r\n"),
         {{"a", "j", "2"}, {"a", "k", "1A"}},
         true},
        {"UTF-16 BE with its mark",
         utf16WithMark(u"[a]\r\nk=Ж\r\n", true),
         "a",
         "k",
         ansi(u"Ё"),
         utf16WithMark(u"[a]\r\nk=Ё\r\n", true),
         utf16WithMark(u"[a]\r\nk=Ё\r\n", true),
         {{"a", "k", ansi(u"Ё")}}},
        {"UTF-16 BE with a lone last byte",
         utf16WithMark(u"[a]\r\nk=1", true) + "A",
         "a",
         "j",
         "2",
         utf16WithMark(u"[a]\r\nk=1A\r\nj=2\r\n", true),
         utf16WithMark(u"[a]\r\nk=1A\r\nj=2\r\n", true),
         {{"a", "j", "2"}, {"a", "k", "1A"}},
         true},
        {"no file yet: code page 1251",
         std::nullopt,
         ansi(u"а"),
         ansi(u"к"),
         ansi(u"Жук"),
         ansi(u"[а]\r\nк=Жук\r\n"),
         ansi(u"[а]\r\nк=Жук\r\n"),
         {{ansi(u"а"), ansi(u"к"), ansi(u"Жук")}}},

        // Headers
        {"a header without ] is no section",
         "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n",
         "broken",
         "x",
         "1",
         "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n[broken]\r\nx=1\r\n",
         "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n[broken]\r\nx=1\r\n",
         {{"broken", "x", "1"}, {"a", "j", "2"}}},
        {"a header without ] is a line of the section before",
         "[a]\r\nk=1\r\n[broken\r\nj=2\r\n[b]\r\nm=3\r\n",
         "a",
         "new",
         "5",
         "[a]\r\nk=1\r\n[broken\r\nj=2\r\nnew=5\r\n[b]\r\nm=3\r\n",
         "[a]\r\nk=1\r\n[broken\r\nj=2\r\nnew=5\r\n[b]\r\nm=3\r\n",
         {{"a", "new", "5"}, {"b", "m", "3"}}},
        // Windows writes the keys of the empty section name above the first header, where it reads them.
        {"the empty section name",
         "[a]\r\nm=2\r\n",
         "",
         "new",
         "9",
         "new=9\r\n[a]\r\nm=2\r\n",
         "new=9\r\n[a]\r\nm=2\r\n",
         {{"", "new", "9"}, {"a", "m", "2"}}},
        {"the empty section name",
         "; about\r\n[a]\r\nm=2\r\n",
         " ",
         "new",
         "9",
         "new=9\r\n; about\r\n[a]\r\nm=2\r\n",
         "; about\r\nnew=9\r\n[a]\r\nm=2\r\n",
         {{"", "new", "9"}, {"a", "m", "2"}}},
        {"the empty section name, no file yet",
         std::nullopt,
         "",
         "new",
         "9",
         "new=9\r\n",
         "new=9\r\n",
         {{"", "new", "9"}}},
        // Windows writes its own "[]" without a header, so that its keys join the section before.
        {"an empty header",
         "top=0\r\n[]\r\nk=1\r\n[a]\r\nm=2\r\n",
         "",
         "k",
         "9",
         "top=0\r\nk=9\r\n[]\r\nk=1\r\n[a]\r\nm=2\r\n",
         "top=0\r\nk=9\r\nk=1\r\n[a]\r\nm=2\r\n",
         {{"", "k", "9"}, {"", "top", "0"}, {"a", "m", "2"}}},

        // Blanks and NULs
        {"blanks around a written name",
         "[a]\r\nk=1\r\n",
         "\v\x1A"
         "a\x1A",
         "\vj\v",
         "v",
         "[a]\r\nk=1\r\nj=v\r\n",
         "[a]\r\nk=1\r\nj\v=v\r\n",
         {{"a", "j", "v"}, {"a", "k", "1"}}},
        {"blanks around a written value",
         "[a]\r\nk=1\r\n",
         "a",
         "k",
         "  v\x1A ",
         "[a]\r\nk=  v\x1A \r\n",
         "[a]\r\nk=v\x1A \r\n",
         {{"a", "k", "v"}}},
        {"NULs in the file",
         "[a]\r\nk=ab\0cd\r\nj\0x=1\r\nm=2\r\n[b\0c]\r\nn=3\r\n"s,
         "a",
         "m",
         "5",
         "[a]\r\nk=ab\0cd\r\nj\0x=1\r\nm=5\r\n[b\0c]\r\nn=3\r\n"s,
         "[a]\r\nk=ab\r\nj=1\r\nm=5\r\n[b]\r\nn=3\r\n",
         {{"a", "m", "5"}, {"a", "k", "ab"}, {"a", "j", "1"}, {"b", "n", "3"}}},
    };
    return cases;
}

TEST_P(ProfileFileFormsTest, WritesIntoEachFormWhatWindowsReadsBack) {
    for (const WriteCase& c : writeCases()) {
        if (c.loneByte && systemService()) continue;
        SCOPED_TRACE(testing::Message() << c.form << ": " << describe(c.section, c.key) << "="
                                        << c.text.value_or("(none)"));
        std::filesystem::remove(file);
        if (c.before) givenFile(*c.before);
        EXPECT_NE(test::writeProfile(c.section, c.key, c.text, file, service()), 0);
        EXPECT_EQ(test::textOf(file), systemService() ? c.windows : c.own);
    }
}

TEST_P(ProfileFileFormsTest, ReadsWhatEitherServiceWroteIntoEachForm) {
    for (const WriteCase& c : writeCases()) {
        for (const auto& [writer, written] : {std::pair{"own", c.own}, std::pair{"Windows'", c.windows}}) {
            SCOPED_TRACE(testing::Message() << c.form << ", as written by " << writer << " service");
            givenFile(written);
            for (const Expectation& expected : c.reads) {
                EXPECT_EQ(read(expected.section, expected.key), expected.value)
                    << describe(expected.section, expected.key);
            }
        }
    }
}

KESTRAVON_WITH_EACH_PROFILE_SERVICE(ProfileFileFormsTest);

}  // namespace
}  // namespace kestravon
