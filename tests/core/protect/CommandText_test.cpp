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
        {Kind::ProtectWithWeakKey, {"Ключ слабый", "Только 7 символов", "не меньше 20", "'сгенерировать'", "зашифровать"}},
        {Kind::UnprotectPlainFile, {"уже выглядит как незашифрованная", "Всё равно расшифровать?"}},
        {Kind::UnprotectGivesUnusualFile, {"ключ не тот", "Всё равно расшифровать?"}},
    };
    for (const auto& c : cases) {
        const std::string text = headQuestionText({.kind = c.kind, .databasePath = "/data/db.mdb", .ownByteUnits = 7});
        EXPECT_TRUE(contains(text, "«/data/db.mdb»")) << text;
        for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
    }
}

TEST(CommandText, TheRecoveryReportSaysWhatWasInterruptedAndWhatTheFileHoldsNow) {
    const struct {
        RecoveryReport report;
        std::vector<std::string> parts;
    } cases[] = {
        {{HeadDirection::Protect, RecoveryOutcome::Finished}, {"Предыдущее шифрование", "было прервано", "зашифрован полностью"}},
        {{HeadDirection::Protect, RecoveryOutcome::RolledBack}, {"Предыдущее шифрование", "возвращён в точности"}},
        {{HeadDirection::Unprotect, RecoveryOutcome::Finished}, {"Предыдущая расшифровка", "была прервана", "расшифрован полностью"}},
        {{HeadDirection::Unprotect, RecoveryOutcome::RolledBack}, {"Предыдущая расшифровка", "возвращён в точности"}},
    };
    for (const auto& c : cases) {
        const std::string text = recoveryReportText(c.report, "/data/db.mdb");
        EXPECT_TRUE(contains(text, "«/data/db.mdb»")) << text;
        EXPECT_TRUE(contains(text, "Запрошенная команда не выполнялась")) << text;
        for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
    }
}

}  // namespace
}  // namespace kestravon
