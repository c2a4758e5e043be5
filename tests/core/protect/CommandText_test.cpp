/*
 * Checks the Russian texts for commands that protect, unprotect or rekey a database: the questions
 * asked before going on and the report on an interrupted earlier command. Each test goes through a
 * table, has the text built for a file path, and looks for fragments rather than the whole
 * wording, so a text may be reworded around them. A failed check on a fragment prints the whole
 * text and the fragment it lacks.
 */
#include "protect/CommandText.h"

#include <gtest/gtest.h>

namespace kestravon {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandText, EveryQuestionNamesTheFileAndAsksWhetherToGoOn) {
    using Kind = HeadQuestion::Kind;
    const struct {
        Kind kind;
        std::vector<std::string> parts;
    } cases[] = {
        {Kind::ProtectUnusualFile, {"не похож на незашифрованную базу данных Access", "Всё равно зашифровать?"}},
        {Kind::ProtectShortFile,
         {"короче 65 536 байт: в нём 7 байт", "вырастет до 65 536 байт", "не прежнюю длину", "Всё равно зашифровать?"}},
        {Kind::ProtectWithWeakKey,
         {"Ключ слабый", "только у 7 символов", "не меньше чем у 20 символов", "'сгенерировать'", "зашифровать"}},
        {Kind::UnprotectPlainFile, {"уже выглядит как незашифрованная", "Всё равно расшифровать?"}},
        {Kind::UnprotectGivesUnusualFile, {"ключ не тот", "Всё равно расшифровать?"}},
        {Kind::RekeyPlainFile, {"выглядит как незашифрованная", "испортит его начало", "Всё равно сменить ключ?"}},
        {Kind::RekeyGivesUnusualFile, {"расшифровки старым ключом", "старый ключ не тот", "Всё равно сменить ключ?"}},
        {Kind::ProtectAfterRunWithUnconfirmedKey,
         {"лежит расшифрованным после прерванной работы", "не тот ключ", "Всё равно зашифровать этим ключом?"}},
    };
    for (const auto& c : cases) {
        // One question carries both counts, each 7 here: the short-file text has to give the file
        // length, and the weak-key text the number of units with a byte of their own.
        const std::string text = headQuestionText(
            {.kind = c.kind, .databasePath = "/data/db.mdb", .ownByteUnits = 7, .fileLength = 7}, Language::Russian);
        EXPECT_TRUE(contains(text, "«/data/db.mdb»")) << text;
        for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
    }
}

TEST(CommandText, CountsAgreeWithTheirNouns) {
    using Kind = HeadQuestion::Kind;
    // The counts are picked by the rules of Russian: after 1 comes байт, after 2 and 1 024, which
    // ends in 4, байта, after 65 535 байт again. 11 ends in 1 but takes the plural символов,
    // unlike 1. Zero gets a sentence of its own, and thousands are set apart by a space.
    const struct {
        Kind kind;
        std::uint64_t count;
        const char* part;
    } cases[] = {
        {Kind::ProtectShortFile, 0, "«/data/db.mdb» пуст."},
        {Kind::ProtectShortFile, 1, "в нём 1 байт."},
        {Kind::ProtectShortFile, 2, "в нём 2 байта."},
        {Kind::ProtectShortFile, 1024, "в нём 1 024 байта."},
        {Kind::ProtectShortFile, 65535, "в нём 65 535 байт."},
        {Kind::ProtectWithWeakKey, 1, "только у 1 символа ключевой строки"},
        {Kind::ProtectWithWeakKey, 3, "только у 3 символов ключевой строки"},
        {Kind::ProtectWithWeakKey, 11, "только у 11 символов ключевой строки"},
    };
    for (const auto& c : cases) {
        // The count goes into both fields, so the table need not say which one a kind shows.
        const HeadQuestion question{.kind = c.kind,
                                    .databasePath = "/data/db.mdb",
                                    .ownByteUnits = static_cast<std::size_t>(c.count),
                                    .fileLength = c.count};
        const std::string text = headQuestionText(question, Language::Russian);
        EXPECT_TRUE(contains(text, c.part)) << text << "\nlacks: " << c.part;
    }
}

TEST(CommandText, TheRecoveryReportSaysWhatWasInterruptedAndWhatTheFileHoldsNow) {
    // The verb has to agree with the noun: шифрование takes было прервано, расшифровка and смена
    // take была прервана. For a change of key the outcome also tells whether the file is now under
    // the new key or the old one.
    const struct {
        RecoveryReport report;
        std::vector<std::string> parts;
    } cases[] = {
        {{HeadDirection::Protect, RecoveryOutcome::Finished},
         {"Предыдущее шифрование", "было прервано", "зашифрован полностью"}},
        {{HeadDirection::Protect, RecoveryOutcome::RolledBack}, {"Предыдущее шифрование", "возвращён в точности"}},
        {{HeadDirection::Unprotect, RecoveryOutcome::Finished},
         {"Предыдущая расшифровка", "была прервана", "расшифрован полностью"}},
        {{HeadDirection::Unprotect, RecoveryOutcome::RolledBack}, {"Предыдущая расшифровка", "возвращён в точности"}},
        {{HeadDirection::Rekey, RecoveryOutcome::Finished},
         {"Предыдущая смена ключа", "была прервана", "файл зашифрован новым ключом."}},
        {{HeadDirection::Rekey, RecoveryOutcome::RolledBack},
         {"Предыдущая смена ключа", "возвращён в точности", "он зашифрован старым ключом."}},
    };
    for (const auto& c : cases) {
        const std::string text = recoveryReportText(c.report, "/data/db.mdb", Language::Russian);
        EXPECT_TRUE(contains(text, "«/data/db.mdb»")) << text;
        EXPECT_TRUE(contains(text, "Запрошенная команда не выполнялась")) << text;
        for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
    }
}

}  // namespace
}  // namespace kestravon
