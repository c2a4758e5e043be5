// Protect and unprotect as the form runs them: the questions, the refusals and the messages.
#include <gtest/gtest.h>

#include "FormFixture.h"
#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "platform/Utf8.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using Icon = Prompter::Icon;

const std::u16string& strongKey() { return test::keyVector("cyrillic-exact").keyText; }
const std::u16string& weakKey() { return test::keyVector("old-generator-style").keyText; }
const std::u16string& otherStrongKey() { return test::keyVector("ascii-units").keyText; }

class HeadCommandsFormTest : public test::FormFixture {
protected:
    enum class Button { Encode, Decode };

    // Clicks the button with the path and key in their boxes, answering the questions in turn.
    void click(const fs::path& path, const std::u16string& key, Button button, std::vector<bool> answers = {}) {
        view->typePath(path.u16string());
        view->typeKey(key);
        prompter.clear();
        for (const bool answer : answers) prompter.answerNext(answer);
        button == Button::Encode ? form->cmdEncode_Click() : form->CmdDecode_Click();
    }

    fs::path protectedWith(const std::string& name, const char* fixture, const std::u16string& key) {
        const fs::path path = database(name, fixture);
        test::ScriptedQuestions yes;
        runHeadCommand(test::utf8Path(path), DerivedKey(key), HeadDirection::Protect, yes);
        return path;
    }

    // The messages, in order: each of its icon, a question exactly where it is a warning, and holding its text.
    void expectOnly(const std::vector<std::pair<Icon, std::u16string>>& expected) {
        ASSERT_EQ(prompter.messages().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& message = prompter.messages()[i];
            EXPECT_EQ(message.icon, expected[i].first) << i;
            EXPECT_TRUE(message.text.contains(expected[i].second)) << toUtf8(message.text);
            EXPECT_EQ(message.question, expected[i].first == Icon::Warning) << i;
        }
    }
};

TEST_F(HeadCommandsFormTest, EachFixtureComesBackByteForByteWithAPastedAndAGeneratedKey) {
    for (const char* fixture : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        for (const bool generated : {false, true}) {
            SCOPED_TRACE(std::string(fixture) + (generated ? ", generated key" : ", pasted key"));
            const fs::path path = database(fixture, fixture);
            const Bytes original = test::readBytes(path);
            std::u16string key = strongKey();
            if (generated) {
                form->CmdGenerate2_Click();
                key = view->keyText();
            }
            click(path, key, Button::Encode);
            expectOnly({{Icon::None, u"Готово"}});
            const Bytes protectedBytes = test::readBytes(path);
            EXPECT_EQ(protectedBytes.size(), original.size());
            EXPECT_NE(protectedBytes, original);
            click(path, key, Button::Decode);
            expectOnly({{Icon::None, u"Готово"}});
            EXPECT_EQ(test::readBytes(path), original);
        }
    }
}

TEST_F(HeadCommandsFormTest, EveryQuestionWritesNothingOnNoAndGoesOnOnYes) {
    const fs::path notAccess = files / "notes.mdb";
    test::writeBytes(notAccess, test::patternBytes(70000));
    const fs::path shortFile = files / "short.mdb";
    const Bytes plain = test::readBytes(test::testDataPath("nwind.mdb"));
    test::writeBytes(shortFile, Bytes(plain.begin(), plain.begin() + 4096));
    const struct {
        const char* what;
        fs::path path;
        std::u16string key;
        Button button;
        std::u16string question;
    } cases[] = {
        {"protect a file that is no plain Access file", notAccess, strongKey(), Button::Encode,
         u"не похож на незашифрованную базу данных Access"},
        {"protect a protected file", protectedWith("protected.mdb", "DateTestDatabase.mdb", strongKey()), strongKey(),
         Button::Encode, u"возможно, он уже зашифрован"},
        {"protect with a weak key", database("weak-key.mdb"), weakKey(), Button::Encode, u"Ключ слабый"},
        {"unprotect a plain file", database("plain.accdb", "ASampleDatabase.accdb"), strongKey(), Button::Decode,
         u"уже выглядит как незашифрованная база данных Access"},
        {"unprotect with the wrong key", protectedWith("protected-nwind.mdb", "nwind.mdb", strongKey()),
         otherStrongKey(), Button::Decode, u"скорее всего, ключ не тот"},
        {"protect a short file", shortFile, strongKey(), Button::Encode, u"короче 65 536 байт: в нём 4 096 байт"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = test::readBytes(c.path);
        click(c.path, c.key, c.button, {false});
        expectOnly({{Icon::Warning, c.question}});
        EXPECT_EQ(test::readBytes(c.path), before);
        EXPECT_FALSE(test::anyJournalBeside(test::utf8Path(c.path)));

        click(c.path, c.key, c.button, {true});
        expectOnly({{Icon::Warning, c.question}, {Icon::None, u"Готово"}});
        EXPECT_NE(test::readBytes(c.path), before);
    }
}

TEST_F(HeadCommandsFormTest, RefusalsSayWhyAndLeaveTheFileAlone) {
    const fs::path path = database("nwind.mdb");
    const fs::path readOnly = database("read-only.mdb");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path missing = files / "missing.mdb";
    std::u16string badDigit = strongKey();
    badDigit[10] = u'X';
    const struct {
        fs::path path;
        std::u16string key;
        std::u16string says;
    } cases[] = {
        {path, u"", u"Ключ не задан."},
        {path, u"7F", u"всего 2 символа,"},
        {path, badDigit, u"в позиции 11 стоит «X»"},
        {missing, strongKey(), u"не найден"},
        {readOnly, strongKey(), u"доступен только для чтения"},
        {files.path(), strongKey(), u"это папка, а не файл"},
        {u"", strongKey(), u"Не указан путь"},
    };
    for (const auto& c : cases) {
        for (const Button button : {Button::Encode, Button::Decode}) {
            SCOPED_TRACE(toUtf8(c.says));
            const Bytes before = fs::is_regular_file(c.path) ? test::readBytes(c.path) : Bytes();
            click(c.path, c.key, button, {true, true, true});
            expectOnly({{Icon::Critical, c.says}});
            if (fs::is_regular_file(c.path)) {
                EXPECT_TRUE(prompter.last().text.contains(u"Файл не изменён.")) << toUtf8(prompter.last().text);
                EXPECT_EQ(test::readBytes(c.path), before);
            }
        }
    }
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace kestravon
