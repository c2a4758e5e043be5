// The key button as the form runs it.
#include <gtest/gtest.h>

#include <algorithm>

#include "FixedRandomSource.h"
#include "FormFixture.h"

namespace kestravon {
namespace {

class GenerateKeyFormTest : public test::FormFixture {};

TEST_F(GenerateKeyFormTest, AClickReplacesTheKeyBoxWithOneThousandAndTwentyFourHexDigitsAndTwoClicksDiffer) {
    view->typeKey(u"старый ключ\r\nABC");
    form->CmdGenerate2_Click();
    const std::u16string key = view->keyText();
    ASSERT_EQ(key.size(), 1024u);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char16_t digit) {
        return (digit >= u'0' && digit <= u'9') || (digit >= u'A' && digit <= u'F');
    }));
    for (std::size_t i = 0; i < key.size(); i += 2) EXPECT_NE(key.substr(i, 2), u"00") << "at " << i;
    form->CmdGenerate2_Click();
    EXPECT_NE(view->keyText(), key);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(GenerateKeyFormTest, FixedBytesShowAKnownKeyAndAFailingSourceLeavesTheBoxAsItWas) {
    test::FixedRandomSource fixed(std::vector<std::uint8_t>(256, 0x05));  // unit 5: U+0406
    start({.random = &fixed});
    form->CmdGenerate2_Click();
    std::u16string expected;
    for (int i = 0; i < 256; ++i) expected += u"0604";
    EXPECT_EQ(view->keyText(), expected);

    test::FailingRandomSource failing(EIO);
    start({.random = &failing});
    view->typeKey(u"ABCD");
    form->CmdGenerate2_Click();
    EXPECT_EQ(view->keyText(), u"ABCD");
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(prompter.last().text.starts_with(u"Не удалось создать ключ"));
    EXPECT_EQ(prompter.last().icon, Prompter::Icon::Critical);
}

}  // namespace
}  // namespace kestravon
