#include "text/QuotedText.h"

#include <gtest/gtest.h>

namespace kestravon {
namespace {

using namespace std::string_literals;

TEST(QuotedText, ShowsControlCharactersAndLineBreaksByTheirCodes) {
    const struct {
        std::string path;
        std::string quoted;
    } cases[] = {
        {"/data/база.mdb", "«/data/база.mdb»"},
        {"", "«»"},
        {"/data/db.mdb\n", "«/data/db.mdb<U+000A>»"},
        {"C:\\data\\db.mdb\r\n", "«C:\\data\\db.mdb<U+000D><U+000A>»"},
        {"a\tb\x1B"
         "c\x7F",
         "«a<U+0009>b<U+001B>c<U+007F>»"},
        {"a\0b"s, "«a<U+0000>b»"},
        {"a\u0085b\u009Fc", "«a<U+0085>b<U+009F>c»"},                                // C1 controls
        {"a\u2028b\u2029c", "«a<U+2028>b<U+2029>c»"},                                // line and paragraph separators
        {"Umsätze 数据 é\u00A0\u2027\u202A", "«Umsätze 数据 é\u00A0\u2027\u202A»"},  // printable and others kept
        {"bad \xC2 \xE2\x80 \xFF end", "«bad \xC2 \xE2\x80 \xFF end»"},              // bytes that are no UTF-8 stay
    };
    for (const auto& c : cases) EXPECT_EQ(quotedText(c.path, Language::Russian), c.quoted);
}

// Each language quotes with its own marks: Russian with «», English with "".
TEST(QuotedText, EnglishQuotesWithQuotationMarks) {
    EXPECT_EQ(quotedText("/data/база.mdb", Language::English), "\"/data/база.mdb\"");
    EXPECT_EQ(quotedText("a\nb", Language::English), "\"a<U+000A>b\"");
    EXPECT_EQ(quotedText("", Language::English), "\"\"");
}

}  // namespace
}  // namespace kestravon
