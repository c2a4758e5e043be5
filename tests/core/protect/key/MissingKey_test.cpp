#include "protect/key/MissingKey.h"

#include <gtest/gtest.h>

#include "platform/Utf8.h"
#include "protect/key/DerivedKey.h"
#include "protect/key/HexKeyToString.h"

namespace kestravon {
namespace {

// The rule is that of the key string: a text gives no key exactly when its key string is empty, whatever
// its characters; a longer text either converts to a key or is refused for its characters.
TEST(MissingKey, ATextGivesNoKeyExactlyWhenItsKeyStringIsEmpty) {
    const struct {
        std::u16string text;
        bool noKey;
    } cases[] = {
        {u"", true},     {u"7", true},     {u"7F", true},     {u"  ", true},   {u"\r\n", true},  {u"ZZ", true},
        {u"7F1", false}, {u"7F12", false}, {u"7F123", false}, {u"ZZZ", false}, {u"7F 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        EXPECT_EQ(givesNoKey(c.text), c.noKey);
        if (c.noKey) {
            EXPECT_TRUE(HexKeyToString(c.text).empty());
            const DerivedKey key(c.text);
            EXPECT_FALSE(key.givesKey());
            EXPECT_THROW(key.requireKey(), MissingKeyError);
        } else {
            try {
                const DerivedKey key(c.text);
                EXPECT_TRUE(key.givesKey());
                EXPECT_NO_THROW(key.requireKey());
                EXPECT_FALSE(HexKeyToString(c.text).empty());
            } catch (const KeyTextError&) {
                // refused for its characters, not for its length
            }
        }
    }
}

}  // namespace
}  // namespace kestravon
