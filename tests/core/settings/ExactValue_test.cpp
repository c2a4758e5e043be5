#include "settings/ExactValue.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/Utf8.h"
#include "settings/cInifile.h"

namespace kestravon {
namespace {

using namespace std::string_literals;

// The answer must be what the settings file really does: each text is written and read back through
// cInifile, with the service that the program uses. Blanks and quotes around a value are the file's own
// rules, so for them only the agreement counts.
TEST(ExactValue, TellsWhichTextsSetIniGivesBackUnchanged) {
    enum class Expected { Exact, Changed, AsTheFileDoes };
    const struct {
        std::u16string text;
        Expected expected;
    } cases[] = {
        {u"/data/база.mdb", Expected::Exact},
        {u"C:\\Базы\\учёт 2024.mdb", Expected::Exact},
        {u"/data/\"a\".mdb", Expected::Exact},
        {u"/data/a=b;c[d].mdb", Expected::Exact},
        {std::u16string(254, u'a'), Expected::Exact},
        {std::u16string(255, u'a'), Expected::Changed},  // comes back cut
        {u"/data/Umsätze.mdb", Expected::Changed},       // best fit: "Umsatze"
        {u"/data/数据.mdb", Expected::Changed},          // "??"
        {u"/data/a\U0001F5C4.mdb", Expected::Changed},   // a surrogate pair
        {u"/data/a\nb.mdb", Expected::Changed},          // would make another line
        {u"/data/a\rb.mdb", Expected::Changed},
        {u"/data/a\0b.mdb"s, Expected::Changed},    // removed on writing
        {u"\x1A/data/a.mdb\v", Expected::Changed},  // Ctrl-Z and vertical tabs are blanks too
        {u" /data/a.mdb", Expected::AsTheFileDoes},
        {u"/data/a.mdb\t", Expected::AsTheFileDoes},
        {u"\"/data/a.mdb\"", Expected::AsTheFileDoes},
        {u"'/data/a.mdb'", Expected::AsTheFileDoes},
    };
    test::TemporaryFolder folder;
    cInifile ini;
    ini.Path(fromUtf8(test::utf8Path(folder / "set.ini")));
    ini.Section(u"List");
    ini.Key(u"0");
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        ini.Value(u"");
        ini.Value(c.text);
        const bool givenBack = ini.Value() == c.text;
        EXPECT_EQ(givesBackExactly(c.text), givenBack) << "set.ini gave back " << toUtf8(ini.Value());
        if (c.expected != Expected::AsTheFileDoes) {
            EXPECT_EQ(givenBack, c.expected == Expected::Exact);
        }
    }
}

}  // namespace
}  // namespace kestravon
