// The questions and refusals of the protect and unprotect buttons, as the user meets them in the window.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QTest>

#include <cerrno>

#include "FakePrompter.h"
#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "TestFiles.h"
#include "WindowTestHelpers.h"
#include "frmMain.h"
#include "platform/File.h"
#include "platform/FileCallHook.h"
#include "protect/CompanionFiles.h"
#include "protect/DatabaseRun.h"
#include "protect/HeadCommand.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {
namespace {

using test::Bytes;
using Icon = Prompter::Icon;

QString qtText(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
const std::u16string& strongKey() { return test::keyVector("cyrillic-exact").keyText; }
const std::u16string& oldGeneratorKey() { return test::keyVector("old-generator-style").keyText; }
const std::u16string& otherStrongKey() { return test::keyVector("ascii-units").keyText; }

class HeadCommandChecksWindowTest : public ::testing::Test {
protected:
    // Clicks the button with the path and key in their boxes, answering the questions in turn.
    void click(const std::string& path, const std::u16string& key, const char* button, std::vector<bool> answers = {}) {
        test::typePath(window, QString::fromStdString(path));
        test::typeKey(window, qtText(key));
        // Drops the messages of earlier clicks, so expectOnly judges this click alone. Queued
        // answers are not dropped: those that a click leaves unused wait for the next question,
        // even one from a later click.
        prompter.clear();
        for (const bool answer : answers) prompter.answerNext(answer);
        test::click(window, button);
    }

    // Without a name the copy keeps the fixture's own. A name lets one test hold several copies of
    // the same fixture side by side in the folder.
    std::string copyOf(const char* fixture, const char* name = nullptr) {
        const auto copy = folder.copyOf(fixture);
        if (!name) return copy.string();
        std::filesystem::rename(copy, folder / name);
        return (folder / name).string();
    }

    std::string protectedWith(const char* fixture, const char* name, const std::u16string& key) {
        const std::string path = copyOf(fixture, name);
        test::ScriptedQuestions yes;
        runHeadCommand(path, DerivedKey(key), HeadDirection::Protect, yes);
        return path;
    }

    // Checks number, order, icon and a part of the text of the messages since the last click. The
    // ASSERT leaves only this helper, which keeps the loop from reading past the end of the list;
    // the calling test goes on.
    void expectOnly(const std::vector<std::pair<Icon, QString>>& expected) {
        ASSERT_EQ(prompter.messages().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& message = prompter.messages()[i];
            EXPECT_EQ(message.icon, expected[i].first) << i;
            EXPECT_TRUE(message.text.contains(expected[i].second)) << message.text.toStdString();
            // A warning icon must come with a question, and the other icons with a plain message.
            // The pairs in the tests therefore need no separate mark for questions.
            EXPECT_EQ(message.question, expected[i].first == Icon::Warning) << i;
        }
    }

    test::TemporaryFolder folder;
    test::FakePrompter prompter;
    // Declared last, as it holds a pointer to the prompter and the path of the folder, and so is
    // destroyed before both.
    frmMain window{{.prompter = &prompter, .executableFolder = folder.path().u16string()}};
};

TEST_F(HeadCommandChecksWindowTest, EveryQuestionWritesNothingOnNoAndGoesOnOnYes) {
    const std::string notAccess = (folder / "notes.mdb").string();
    test::writeBytes(notAccess, test::patternBytes(70000));
    const std::string shortFile = (folder / "short.mdb").string();
    const Bytes plain = test::readBytes(test::testDataPath("nwind.mdb"));
    test::writeBytes(shortFile, Bytes(plain.begin(), plain.begin() + 4096));
    const struct {
        const char* what;
        std::string path;
        std::u16string key;
        const char* button;
        QString question;
    } cases[] = {
        {"protect a file that is no plain Access file", notAccess, strongKey(), "cmdEncode",
         "не похож на незашифрованную базу данных Access"},
        {"protect a protected file", protectedWith("DateTestDatabase.mdb", "protected.mdb", strongKey()), strongKey(),
         "cmdEncode", "возможно, он уже зашифрован"},
        {"protect with a weak key", copyOf("nwind.mdb", "weak-key.mdb"), oldGeneratorKey(), "cmdEncode", "Ключ слабый"},
        {"unprotect a plain file", copyOf("ASampleDatabase.accdb"), strongKey(), "CmdDecode",
         "уже выглядит как незашифрованная база данных Access"},
        {"unprotect with the wrong key", protectedWith("nwind.mdb", "protected-nwind.mdb", strongKey()),
         otherStrongKey(), "CmdDecode", "скорее всего, ключ не тот"},
        {"protect a short file", shortFile, strongKey(), "cmdEncode",
         "короче 65 536 байт: в нём 4 096 байт. Зашифрованный, он вырастет до 65 536 байт"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = test::readBytes(c.path);
        click(c.path, c.key, c.button, {false});
        expectOnly({{Icon::Warning, c.question}});
        EXPECT_TRUE(prompter.last().text.contains(QString::fromStdString(c.path)));
        EXPECT_EQ(test::readBytes(c.path), before);
        EXPECT_FALSE(test::anyJournalBeside(c.path));

        click(c.path, c.key, c.button, {true});
        expectOnly({{Icon::Warning, c.question}, {Icon::None, "Готово"}});
        EXPECT_NE(test::readBytes(c.path), before);
    }
}

TEST_F(HeadCommandChecksWindowTest, AWeakKeyOnAnotherFileIsAskedAfterTheFile) {
    const std::string notAccess = (folder / "notes.mdb").string();
    test::writeBytes(notAccess, test::patternBytes(70000));
    // Yes to the question about the file, then No to the one about the key. The order shows in the
    // list, and the file must stay as it was although one answer was Yes.
    click(notAccess, oldGeneratorKey(), "cmdEncode", {true, false});
    expectOnly({{Icon::Warning, "не похож"}, {Icon::Warning, "Ключ слабый"}});
    EXPECT_EQ(test::readBytes(notAccess), test::patternBytes(70000));

    // A short file of another kind: both questions about the file come first, the default No ends it.
    const std::string shortFile = (folder / "short-notes.mdb").string();
    // 3,000 bytes of pattern are both of another kind and shorter than 65,536 bytes, so two
    // questions precede the one about the key.
    test::writeBytes(shortFile, test::patternBytes(3000));
    click(shortFile, oldGeneratorKey(), "cmdEncode", {true, true, false});
    expectOnly({{Icon::Warning, "не похож"}, {Icon::Warning, "в нём 3 000 байт"}, {Icon::Warning, "Ключ слабый"}});
    // The click before used up its three answers, so the queue holds just this one. The second
    // question finds it empty and gets No, which ends the command before anything is written.
    click(shortFile, strongKey(), "cmdEncode", {true});
    expectOnly({{Icon::Warning, "не похож"}, {Icon::Warning, "в нём 3 000 байт"}});
    EXPECT_EQ(test::readBytes(shortFile), test::patternBytes(3000));
}

// Such a key used to lead to the weak-key question and, after Yes, to "Готово" on a file whose bytes had
// not changed: still readable by anyone.
TEST_F(HeadCommandChecksWindowTest, AKeyTextThatGivesNoKeyIsRefusedBeforeAnyQuestion) {
    const std::string plain = copyOf("nwind.mdb");
    const std::string shortFile = (folder / "short-notes.mdb").string();
    // With a usable key this file would raise two questions when protecting, and the plain
    // database would raise one when unprotecting. That makes both fit to show that the refusal
    // comes first.
    test::writeBytes(shortFile, test::patternBytes(3000));
    const struct {
        std::u16string key;
        QString says;
    } cases[] = {
        {u"", "Ключ не задан."},
        {u"7F", "Ключа нет: в тексте ключа всего 2 символа,"},
        {u"\n", "всего 1 символ,"},
    };
    for (const auto& c : cases) {
        for (const std::string& path : {plain, shortFile}) {
            for (const char* button : {"cmdEncode", "CmdDecode"}) {
                SCOPED_TRACE(c.says.toStdString() + " " + path + " " + button);
                const Bytes before = test::readBytes(path);
                // Three Yes answers are queued so that a question asked by mistake would be
                // accepted and the command would run on, which the checks below would notice. They
                // stay unused, as no question is asked.
                click(path, c.key, button, {true, true, true});
                expectOnly({{Icon::Critical, c.says}});
                EXPECT_TRUE(prompter.last().text.contains("Файл не изменён.")) << prompter.last().text.toStdString();
                EXPECT_EQ(test::readBytes(path), before);
                EXPECT_FALSE(test::anyJournalBeside(path));
            }
        }
    }
}

TEST_F(HeadCommandChecksWindowTest, CountsInMessagesAgreeWithTheirNouns) {
    const std::string plain = copyOf("nwind.mdb");
    const struct {
        std::u16string key;
        QString says;
    } keys[] = {
        {u"A", "всего 1 символ,"},
        {u"AB", "всего 2 символа,"},
        {u"ABCDEF", "в ключе 6 символов,"},
        {std::u16string(14, u'A'), "в ключе 14 символов,"},
        {std::u16string(22, u'A'), "в ключе 22 символа,"},
    };
    for (const auto& c : keys) {
        click(plain, c.key, "cmdEncode");
        expectOnly({{Icon::Critical, c.says}});
    }
    const struct {
        std::size_t length;
        QString says;
    } files[] = {{1, "в нём 1 байт."},   {2, "в нём 2 байта."},        {5, "в нём 5 байт."},
                 {21, "в нём 21 байт."}, {1022, "в нём 1 022 байта."}, {1111, "в нём 1 111 байт."}};
    for (const auto& c : files) {
        const std::string path = (folder / ("short-" + std::to_string(c.length) + ".mdb")).string();
        test::writeBytes(path, test::patternBytes(c.length));
        click(path, strongKey(), "cmdEncode", {true, false});
        expectOnly({{Icon::Warning, "не похож"}, {Icon::Warning, c.says}});
    }
}

// Windows refuses to write a read-only file even to an administrator; so does the window here, also to root,
// saying that the file is read-only and how to allow writing.
TEST_F(HeadCommandChecksWindowTest, AFileThatNobodyMayWriteIsRefusedAlsoToTheSuperuser) {
    const std::string path = copyOf("nwind.mdb");
    const Bytes before = test::readBytes(path);
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const char* button : {"cmdEncode", "CmdDecode"}) {
        click(path, strongKey(), button, {true});
        const std::string refusal =
            "Файл «" + path + "» доступен только для чтения: его права доступа никому не разрешают запись";
        expectOnly({{Icon::Critical, QString::fromStdString(refusal)}});
        EXPECT_EQ(test::readBytes(path), before);
        EXPECT_FALSE(test::anyJournalBeside(path));
    }
    // With any one write permission bit, the superuser writes it as before.
    fs::permissions(path, fs::perms::others_write, fs::perm_options::add);
    if (::geteuid() == 0) {
        click(path, strongKey(), "cmdEncode");
        expectOnly({{Icon::None, "Готово"}});
    }
}

// The file was protected with the weak key outside the window. No answer is queued, so a question
// here would appear in the list and be answered No, and the original bytes would not come back.
TEST_F(HeadCommandChecksWindowTest, UnprotectingNeverWarnsAboutTheKey) {
    const std::string original = copyOf("nwind.mdb");
    const Bytes plain = test::readBytes(original);
    const std::string path = protectedWith("nwind.mdb", "old-key.mdb", oldGeneratorKey());
    click(path, oldGeneratorKey(), "CmdDecode");
    expectOnly({{Icon::None, "Готово"}});
    EXPECT_EQ(test::readBytes(path), plain);
}

TEST_F(HeadCommandChecksWindowTest, EveryRefusalSaysWhyAndLeavesTheFileAlone) {
    const std::string mdb = copyOf("nwind.mdb");
    const std::string accdb = copyOf("ASampleDatabase.accdb");
    const std::string damaged = copyOf("DateTestDatabase.mdb");
    test::writeBytes(journalPathFor(damaged), test::patternBytes(500));
    // Interrupted before the head was touched, then edited: the journal is not the record of this head.
    const std::string edited = (folder / "edited.mdb").string();
    test::interruptProtectOf(edited, test::readBytes(test::testDataPath("nwind.mdb")), 0);
    Bytes editedBytes = test::readBytes(edited);
    editedBytes[2000] ^= 1;
    test::writeBytes(edited, editedBytes);
    const struct {
        const char* what;
        std::string path;
        std::function<FileCallHook()> arrange;  // puts the file in place, and gives the hook the clicks run under
        QString reason;
        std::vector<const char*> buttons = {"cmdEncode", "CmdDecode"};
    } cases[] = {
        {"Access has the .mdb open", mdb,
         [&] {
             test::writeBytes(folder / "nwind.ldb", {});
             return FileCallHook();
         },
         "файл блокировки Access"},
        {"Access has the .accdb open", accdb,
         [&] {
             test::writeBytes(folder / "ASampleDatabase.laccdb", {});
             return FileCallHook();
         },
         "файл блокировки Access"},
        {"the journal cannot be created",
         mdb,
         [&]() -> FileCallHook {
             return [&](FileOperation operation, const std::string& path) {
                 return operation == FileOperation::Open && path == unfinishedJournalPathFor(mdb) ? EACCES : 0;
             };
         },
         "не удалось создать служебный файл журнала",
         {"cmdEncode"}},  // unprotecting this plain file would ask first
        {"a damaged journal", damaged, [] { return FileCallHook(); }, "но он повреждён"},
        {"a journal beside a head changed since", edited, [] { return FileCallHook(); },
         "начало файла БД с тех пор изменено"},
        {"the folder cannot be read to look for the lock file", mdb,
         []() -> FileCallHook {
             return
                 [](FileOperation operation, const std::string&) { return operation == FileOperation::List ? EIO : 0; };
         },
         "Не удалось прочитать содержимое папки"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = test::readBytes(c.path);
        {
            const FileCallHookScope hook(c.arrange());
            for (const char* button : c.buttons) {
                click(c.path, strongKey(), button, {true, true});
                expectOnly({{Icon::Critical, c.reason}});
                EXPECT_TRUE(prompter.last().text.contains("Файл не изменён."));
                EXPECT_EQ(test::readBytes(c.path), before);
            }
        }
        std::filesystem::remove(folder / "nwind.ldb");
        std::filesystem::remove(folder / "ASampleDatabase.laccdb");
    }
}

TEST_F(HeadCommandChecksWindowTest, ADatabaseLockedByAnotherHolderIsRefused) {
    const std::string path = copyOf("nwind.mdb");
    const Bytes before = test::readBytes(path);
    // Opens the file separately from the window and keeps the lock during the first click. If the
    // lock could not be taken, the refusal below would prove nothing, hence the ASSERT.
    File holder = File::open(path, File::Access::Read);
    ASSERT_TRUE(holder.tryLockExclusive());
    click(path, strongKey(), "cmdEncode");
    expectOnly({{Icon::Critical, "сейчас работает другая программа"}});
    EXPECT_EQ(test::readBytes(path), before);

    // Closing gives up the lock. The same click now succeeds, which shows that the lock was the
    // only obstacle.
    holder.close();
    click(path, strongKey(), "cmdEncode");
    expectOnly({{Icon::None, "Готово"}});
}

TEST_F(HeadCommandChecksWindowTest, AnInterruptedCommandIsSettledAndReportedBeforeAnythingElse) {
    const std::string path = copyOf("nwind.mdb");
    const Bytes original = test::readBytes(path);

    // Flushing the new head fails, and so does putting the original back: the journal stays.
    {
        const FileCallHookScope flushesFail([&](FileOperation operation, const std::string& called) {
            return operation == FileOperation::Flush && called == path ? EIO : 0;
        });
        click(path, strongKey(), "cmdEncode");
        expectOnly({{Icon::Critical, "следующая команда над этим файлом восстановит его"}});
    }

    click(path, strongKey(), "CmdDecode");
    expectOnly({{Icon::Information, "Предыдущее шифрование файла"}});
    EXPECT_TRUE(prompter.last().text.contains("возвращён в точности"));
    EXPECT_TRUE(prompter.last().text.contains("Запрошенная команда не выполнялась"));
    EXPECT_EQ(test::readBytes(path), original);

    // The journal cannot be removed once the new head is on the disk: the next click only removes it.
    {
        const FileCallHookScope removalFails([&](FileOperation operation, const std::string& called) {
            return operation == FileOperation::Remove && called == journalPathFor(path) ? EIO : 0;
        });
        click(path, strongKey(), "cmdEncode");
        expectOnly({{Icon::Critical, "Файл БД зашифрован полностью"}});
    }
    const Bytes protectedBytes = test::readBytes(path);
    EXPECT_NE(protectedBytes, original);

    click(path, strongKey(), "cmdEncode");
    expectOnly({{Icon::Information, "зашифрован полностью"}});
    EXPECT_EQ(test::readBytes(path), protectedBytes);
    EXPECT_FALSE(test::anyJournalBeside(path));

    click(path, strongKey(), "CmdDecode");
    expectOnly({{Icon::None, "Готово"}});
    EXPECT_EQ(test::readBytes(path), original);
}

TEST_F(HeadCommandChecksWindowTest, ARunIsReportedAndItsPlainFileProtectedAgainOnlyWithTheKey) {
    const std::string path = protectedWith("nwind.mdb", "run.mdb", strongKey());
    const Bytes plain = test::readBytes(test::testDataPath("nwind.mdb"));
    const Bytes withWrites = test::withTheProgramsWrites(plain);
    {
        test::ScriptedQuestions yes;
        auto beginning = DatabaseRun::begin(path, DerivedKey(strongKey()), yes);
        ASSERT_TRUE(beginning.run);
        for (const char* button : {"cmdEncode", "CmdDecode"}) {
            click(path, strongKey(), button);
            expectOnly({{Icon::Critical, "сейчас расшифрован: с ним работает программа"}});
        }
        test::writeAsTheProgram(path);
        // The run goes without protecting the file again, as a killed one does.
    }
    click(path, strongKey(), "CmdDecode");
    expectOnly({{Icon::Critical, "лежит на диске расшифрованным"}});
    EXPECT_TRUE(prompter.last().text.contains("кнопкой «шифровать»"));
    EXPECT_EQ(test::readBytes(path), withWrites);

    click(path, strongKey(), "cmdEncode");
    expectOnly({{Icon::Information, "оставался на диске расшифрованным. Теперь он снова зашифрован этим ключом"},
                {Icon::None, "Готово"}});
    EXPECT_EQ(test::readBytes(path), test::completedResult(withWrites, HeadDirection::Protect));
    EXPECT_FALSE(std::filesystem::exists(runMarkerPathFor(path)));
}

}  // namespace
}  // namespace kestravon
