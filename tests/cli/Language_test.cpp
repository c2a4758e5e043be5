// The language the tool speaks: Russian where the locale of messages is Russian, English otherwise, in
// everything it writes, the helps included, which list the same commands and options in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "CliRun.h"
#include "MessagesLocale.h"
#include "text/Phrase.h"

namespace kestravon::test {
namespace {

// Only LANG is given here, so MessagesLocale unsets LC_ALL and LC_MESSAGES while it lives; one
// left over from the environment of the test run would outrank LANG. kEnglish needs LC_ALL alone,
// which outranks the other two.
const LocaleVariables kRussian{.lang = "ru_RU.UTF-8"};
const LocaleVariables kEnglish{.all = "C"};

// Runs the tool once under the given locale. The variables belong to the whole test process, which
// the tool inherits them from, so two such runs must not overlap in threads.
ProcessResult runCliIn(const LocaleVariables& locale, const std::vector<std::string>& arguments,
                       const std::string& input = {}) {
    // Must be a named object: an unnamed temporary would be destroyed at the end of its own
    // statement and put the former variables back before runCli starts the tool.
    const MessagesLocale chosen(locale);
    return runCli(arguments, input);
}

// Names the locale in failure messages, the variables in their order of precedence. Each one that
// is set ends in a space, which keeps it apart from the text streamed after it:
// "LC_MESSAGES=en_US.UTF-8 LANG=ru_RU.UTF-8 ".
std::string describe(const LocaleVariables& locale) {
    std::string text;
    if (locale.all) text += "LC_ALL=" + *locale.all + " ";
    if (locale.messages) text += "LC_MESSAGES=" + *locale.messages + " ";
    if (locale.lang) text += "LANG=" + *locale.lang + " ";
    return text.empty() ? "no locale" : text;
}

// The first variable set among LC_ALL, LC_MESSAGES and LANG decides. Recovering a file that was
// never created fails in the same way for each case, so only the language of the error can differ.
TEST(Language, TheLocaleOfMessagesChoosesRussianOrEnglishAsPosixOrdersTheVariables) {
    TemporaryFolder folder;
    const std::string missing = (folder.path() / "missing.mdb").string();
    // The later rows set variables against each other: LC_MESSAGES=en_US with LANG=ru_RU must give
    // English, and LC_ALL=ru_RU with the other two at C must give Russian.
    const struct {
        LocaleVariables locale;
        bool russian;
    } cases[] = {
        {{.all = "C"}, false},
        {{.all = "POSIX"}, false},
        {{.all = "en_US.UTF-8"}, false},
        {{.lang = "ru_RU.UTF-8"}, true},
        {{.lang = "ja_JP.UTF-8"}, false},
        {{}, false},
        {{.messages = "ru_RU.UTF-8", .lang = "en_US.UTF-8"}, true},
        {{.messages = "en_US.UTF-8", .lang = "ru_RU.UTF-8"}, false},
        {{.all = "en_US.UTF-8", .messages = "ru_RU.UTF-8", .lang = "ru_RU.UTF-8"}, false},
        {{.all = "ru_RU.UTF-8", .messages = "C", .lang = "C"}, true},
    };
    for (const auto& c : cases) {
        const ProcessResult result = runCliIn(c.locale, {"recover", missing});
        EXPECT_EQ(result.exitCode, kFailure) << describe(c.locale) << printed(result);
        const std::string expected = c.russian ? "не найден" : "is not found";
        EXPECT_TRUE(contains(result.errors, expected)) << describe(c.locale) << result.errors;
        // The phrase alone would let a message of mixed languages pass; in the English cases this
        // also rules out a Russian word anywhere else in it.
        EXPECT_EQ(holdsCyrillic(result.errors), c.russian) << describe(c.locale) << result.errors;
    }
}

// The commands that the tool's help lists ("  genkey        ...").
std::vector<std::string> listedCommands(const std::string& help) {
    // A vector, not a set as for the options: comparing two of these lists compares the order of
    // the commands too.
    std::vector<std::string> commands;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // The length is tested first, so that line[2] exists. Lines of options drop out here,
        // since their third character is a dash.
        if (line.size() < 4 || line.compare(0, 2, "  ") != 0 || line[2] < 'a' || line[2] > 'z') continue;
        const auto end = line.find(' ', 2);
        // Two spaces must follow the name. "  genkey        ..." has its first space at 8, so
        // substr(2, 6) gives "genkey"; "  kestravon-cli help ..." has a single space at 15 and is
        // passed over.
        if (end != std::string::npos && line.compare(end, 2, "  ") == 0) commands.push_back(line.substr(2, end - 2));
    }
    return commands;
}

// The options that a command's help lists, one a line ("  --key-file FILE  ...", "  -q, --quiet  ...").
std::set<std::string> listedOptions(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // On a line shorter than three characters compare gives unequal instead of throwing, so
        // empty lines need no test of their own.
        if (line.compare(0, 3, "  -") != 0) continue;
        std::istringstream words(line);
        // Stops at the first word without a dash, such as the FILE after --key-file. A word read
        // by >> is not empty, so word[0] and back() are valid.
        for (std::string word; words >> word && word[0] == '-';) {
            if (word.back() == ',') word.pop_back();
            options.insert(word);
            // Without ", " in the line there is one option, and a description that begins with a
            // dash must not be taken for a second. "  -q, --quiet  ..." goes on and gives both
            // "-q" and "--quiet".
            if (line.find(", ") == std::string::npos) break;
        }
    }
    return options;
}

// A terminal of 80 columns shows each line of a help whole, in either language (a character a column).
void expectNoLineWiderThan80(const std::string& help) {
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::size_t columns = 0;
        // In UTF-8 the bytes 10xxxxxx continue a character, so only the others are counted:
        // "Готово" is 12 bytes but 6 columns. This holds for text without combining or
        // double-width characters.
        for (const char byte : line) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_LE(columns, 80u) << line;
    }
}

TEST(Language, BothHelpsListTheSameCommandsAndOptionsAndTheEnglishOneIsEnglish) {
    const ProcessResult russian = runCliIn(kRussian, {"--help"});
    const ProcessResult english = runCliIn(kEnglish, {"--help"});
    // Both statuses are asserted, not just expected, because the list of commands that drives the
    // loop below is taken from this output.
    ASSERT_EQ(russian.exitCode, kSuccess) << printed(russian);
    ASSERT_EQ(english.exitCode, kSuccess) << printed(english);
    EXPECT_FALSE(holdsCyrillicOutsideQuotes(english.output)) << english.output;
    EXPECT_TRUE(contains(english.output, "Usage: kestravon-cli COMMAND [OPTIONS] [ARGUMENTS]\n")) << english.output;
    EXPECT_TRUE(contains(english.output, "\n  kestravon-cli help [COMMAND]  ")) << english.output;
    EXPECT_TRUE(contains(russian.output, "\n  kestravon-cli help [КОМАНДА]  ")) << russian.output;
    EXPECT_TRUE(contains(russian.output, "Использование: kestravon-cli КОМАНДА")) << russian.output;
    const std::vector<std::string> commands = listedCommands(russian.output);
    // The exact count keeps the loop from passing on an empty list, should the layout of the help
    // change so that listedCommands finds nothing. A command added to the help or taken from it
    // changes this number.
    EXPECT_EQ(commands.size(), 11u) << russian.output;
    EXPECT_EQ(listedCommands(english.output), commands) << english.output;
    for (const std::string& command : commands) {
        const ProcessResult russianHelp = runCliIn(kRussian, {command, "--help"});
        const ProcessResult englishHelp = runCliIn(kEnglish, {command, "--help"});
        EXPECT_EQ(englishHelp.exitCode, kSuccess) << printed(englishHelp);
        EXPECT_FALSE(holdsCyrillicOutsideQuotes(englishHelp.output)) << englishHelp.output;
        EXPECT_TRUE(contains(englishHelp.output, "Usage: kestravon-cli " + command)) << englishHelp.output;
        EXPECT_TRUE(contains(englishHelp.output, "Exit statuses:")) << command;
        EXPECT_TRUE(contains(englishHelp.output, "\n  -q, --quiet ")) << command;
        EXPECT_TRUE(contains(englishHelp.output, "a wrong command line")) << command;
        const std::set<std::string> options = listedOptions(russianHelp.output);
        // Two empty sets would be equal, so the comparison on the next line proves something only
        // once these two options are known to have been found.
        EXPECT_TRUE(options.count("--help") == 1 && options.count("--quiet") == 1) << russianHelp.output;
        EXPECT_EQ(listedOptions(englishHelp.output), options) << command << "\n" << englishHelp.output;
        // "help COMMAND" and "COMMAND --help" must print the same text to the last byte.
        EXPECT_EQ(runCliIn(kEnglish, {"help", command}).output, englishHelp.output) << command;
        expectNoLineWiderThan80(englishHelp.output);
        expectNoLineWiderThan80(russianHelp.output);
    }
    expectNoLineWiderThan80(english.output);
    expectNoLineWiderThan80(russian.output);
}

// What the tool says of a command line it cannot take, of a failure, a refusal and a result, in English
// with no Russian word, and in Russian.
TEST(Language, EveryKindOfMessageIsInTheLanguageOfTheLocale) {
    TemporaryFolder folder;
    const std::string database = folder.copyOf("nwind.mdb").string();
    const std::string key = writeKeyFile(folder, strongKeyText());
    // A name of its own, as are those of the other key files, because they all lie in the same
    // folder and the rows need each with its own content.
    const std::string shortKey = writeKeyFile(folder, "AB", "short.key");
    const std::string existing = writeKeyFile(folder, "kept", "existing.key");
    const std::string missing = (folder.path() / "missing.mdb").string();
    // The rows share one folder and each runs twice, so none may change the files: a row that
    // protected the database would spoil the later check and unprotect rows, which need it plain,
    // and one that created the missing file would spoil the checks after the loop.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* english;
        const char* russian;
    } cases[] = {
        {{}, kUsage, "no command is given", "не указана команда"},
        {{"frobnicate"}, kUsage, "an unknown command", "неизвестная команда"},
        {{"--frobnicate"}, kUsage, "an unknown option", "неизвестный параметр"},
        {{"protect", "--key-file", key}, kUsage, "no DATABASE is given", "не указан ФАЙЛ_БД"},
        {{"protect", "--key-file", key, database, "extra"}, kUsage, "an extra argument", "лишний аргумент"},
        {{"protect", database}, kUsage, "the option --key-file or --key-store is not given", "не указан параметр"},
        {{"protect", "--yes", "--yes", database}, kUsage, "is given twice", "указан дважды"},
        {{"encrypt-file", "--key-file", key, database}, kUsage, "no OUTPUT is given", "не указан ВЫХОДНОЙ_ФАЙЛ"},
        {{"encrypt-file", "--key-file", "-", "-", missing},
         kUsage,
         "cannot both come from standard input",
         "не могут оба идти со стандартного ввода"},
        {{"protect", "--key-file", key, missing}, kFailure, "is not found", "не найден"},
        {{"protect", "--key-file", shortKey, database}, kFailure, "There is no key", "Ключа нет"},
        {{"protect", "--key-file", missing, database}, kFailure, "The key was not read", "Ключ не прочитан"},
        {{"check", database}, kSuccess, "looks like a plain Access database", "похож на незашифрованную"},
        {{"recover", database}, kSuccess, "no journal of an interrupted command", "нет журнала прерванной команды"},
        {{"genkey", "-o", existing}, kRefused, "exists already", "уже существует"},
        {{"encrypt-file", "--key-file", key, database, existing},
         kRefused,
         "add the option --overwrite",
         "добавьте параметр --overwrite"},
        {{"unprotect", "--key-file", key, database}, kRefused, "Unprotect it all the same?", "Всё равно расшифровать?"},
        {{"decrypt-file", "--base64", "--key-file", key, database, missing},
         kFailure,
         "is not Base64 text: the byte 0x00 at offset 0 is neither a character of the Base64 alphabet nor \"=\"",
         "не является текстом Base64: байт 0x00 по смещению 0 — не знак алфавита Base64, не «=»"},
    };
    for (const auto& c : cases) {
        const ProcessResult english = runCliIn(kEnglish, c.arguments);
        const ProcessResult russian = runCliIn(kRussian, c.arguments);
        // Both streams are joined, so a row need not say whether its message is a result on
        // standard output or an error.
        const std::string englishSaid = english.output + english.errors;
        const std::string russianSaid = russian.output + russian.errors;
        // The exit status is the same in both languages, as scripts that call the tool rely on it
        // and not on the words.
        EXPECT_EQ(english.exitCode, c.exitCode) << printed(english);
        EXPECT_EQ(russian.exitCode, c.exitCode) << printed(russian);
        EXPECT_TRUE(contains(englishSaid, c.english)) << englishSaid;
        EXPECT_TRUE(contains(russianSaid, c.russian)) << russianSaid;
        EXPECT_FALSE(holdsCyrillicOutsideQuotes(englishSaid)) << englishSaid;
        EXPECT_FALSE(holdsGuillemets(englishSaid)) << englishSaid;  // English quotes with quotation marks
    }
    // A path in each language's quotation marks.
    const ProcessResult english = runCliIn(kEnglish, {"protect", "--key-file", key, missing});
    EXPECT_TRUE(contains(english.errors, "The database file \"" + missing + "\" is not found.")) << printed(english);
    const ProcessResult russian = runCliIn(kRussian, {"protect", "--key-file", key, missing});
    EXPECT_TRUE(contains(russian.errors, "«" + missing + "»")) << printed(russian);
}

// A weak new key's count of characters with a byte of their own, and the English verb that agrees with it
// (once read "Only 1 character of the key string have a byte of their own").
TEST(Language, TheEnglishCountOfAWeakKeysOwnBytesAgreesWithItsVerb) {
    TemporaryFolder folder;
    const std::string database = folder.copyOf("nwind.mdb").string();
    const std::string key = writeKeyFile(folder, strongKeyText());
    // The rekey below needs a database already under this key; otherwise it could be refused for a
    // reason other than the weak new key. Only the status is looked at, so the language does not
    // matter.
    ASSERT_EQ(runCli({"protect", "--key-file", key, database}).exitCode, kSuccess);
    // "4100" is "A", which code page 1251 writes as a byte of its own; "0001" is U+0100, which it lacks.
    auto repeated = [](const std::string& unit, int times) {
        std::string text;
        // Zero times gives an empty string, which the first row needs.
        for (int i = 0; i < times; ++i) text += unit;
        return text;
    };
    // One is the only count here that takes the singular, and it changes three words: "character",
    // "has" and "its". Zero takes the plural, like five.
    const struct {
        int ownByteUnits;
        const char* says;
    } cases[] = {
        {0, "Only 0 characters of the key string have a byte of their own in code page 1251"},
        {1, "Only 1 character of the key string has a byte of its own in code page 1251"},
        {5, "Only 5 characters of the key string have a byte of their own in code page 1251"},
    };
    for (const auto& c : cases) {
        // Each key has 256 units of four hex digits, 1024 in all, so the length never varies: for
        // 5 it is five times "4100" and 251 times "0001".
        const std::string weak =
            writeKeyFile(folder, repeated("4100", c.ownByteUnits) + repeated("0001", 256 - c.ownByteUnits), "weak.key");
        // Each row starts from the same database, which works only because a refused rekey leaves
        // it under the first key.
        const ProcessResult result = runCliIn(kEnglish, {"rekey", "--key-file", key, "--new-key-file", weak, database});
        EXPECT_EQ(result.exitCode, kRefused) << printed(result);
        EXPECT_TRUE(contains(result.errors, c.says)) << result.errors;
    }
}

// Protecting and unprotecting with English messages changes the file exactly as with Russian ones.
TEST(Language, TheReportOfACommandThatWorkedIsInTheLanguageOfTheLocale) {
    TemporaryFolder folder;
    const std::string database = folder.copyOf("nwind.mdb").string();
    const std::string key = writeKeyFile(folder, strongKeyText());
    // Read before the first command, since protect changes the file in place.
    const Bytes original = readBytes(database);
    const ProcessResult protect = runCliIn(kEnglish, {"protect", "--key-file", key, database});
    EXPECT_EQ(protect.exitCode, kSuccess) << printed(protect);
    // Equality, not contains: a command that worked prints this one word and nothing else to
    // standard output.
    EXPECT_EQ(protect.output, "Done\n");
    // The other language on purpose: a file protected under one locale must come back whole under
    // the other.
    const ProcessResult unprotect = runCliIn(kRussian, {"unprotect", "--key-file", key, database});
    EXPECT_EQ(unprotect.exitCode, kSuccess) << printed(unprotect);
    EXPECT_EQ(unprotect.output, "Готово\n");
    EXPECT_EQ(readBytes(database), original);
}

}  // namespace
}  // namespace kestravon::test
