// The path box's one line, as both windows keep it: which characters are line breaks, and where the caret
// goes once they are removed.
#include "LineBreaks.h"

#include <gtest/gtest.h>

#include "platform/Utf8.h"

namespace kestravon {
namespace {

TEST(LineBreaks, EveryMandatoryBreakGoesAndNothingElse) {
    struct Case {
        std::u16string text;
        std::size_t caret;
        std::u16string oneLine;
        std::size_t caretAfter;
    };
    const Case cases[] = {
        {u"C:\\db\\nwind.mdb\r\n", 17, u"C:\\db\\nwind.mdb", 15},
        {u"\r\nC:\\db.mdb", 11, u"C:\\db.mdb", 9},
        {u"a\nb\vc\fd\re\u0085f\u2028g\u2029h", 15, u"abcdefgh", 8},
        {u"a\nb\nc", 3, u"abc", 2},  // the break after the caret stays counted out of it
        {u"\n\n", 1, u"", 0},
        // Not line breaks: a tab, a no-break space, a hyphenation point, a zero-width space, a letter beyond
        // the Basic Multilingual Plane (a surrogate pair).
        {u"a\tb\u00A0c\u2027d\u200Be\U0001D49C", 11, u"a\tb\u00A0c\u2027d\u200Be\U0001D49C", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        EXPECT_EQ(withoutLineBreaks(c.text), c.oneLine);
        EXPECT_EQ(caretWithoutLineBreaks(c.text, c.caret), c.caretAfter);
    }
}

}  // namespace
}  // namespace kestravon
