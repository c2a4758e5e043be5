#include "protect/CommandText.h"

#include "protect/WeakKey.h"

namespace kestravon {
namespace {

std::string quoted(const std::string& path) { return "«" + path + "»"; }

std::string weakKeyText(const HeadQuestion& question) {
    return "Ключ слабый: из него получается ключ RC4, который легко подобрать. Только " +
           std::to_string(question.ownByteUnits) +
           " символов ключевой строки имеют в кодовой странице 1251 собственный байт, а нужно не меньше " +
           std::to_string(kStrongKeyOwnByteUnits) +
           ". Надёжный ключ создаёт кнопка 'сгенерировать'. Всё равно зашифровать файл " +
           quoted(question.databasePath) + " этим ключом?";
}

}  // namespace

std::string headQuestionText(const HeadQuestion& question) {
    const std::string file = "Файл " + quoted(question.databasePath);
    switch (question.kind) {
        case HeadQuestion::Kind::ProtectUnusualFile:
            return file +
                   " не похож на незашифрованную базу данных Access: возможно, он уже зашифрован или это не файл "
                   "Access. Повторное шифрование тем же ключом сняло бы защиту. Всё равно зашифровать?";
        case HeadQuestion::Kind::ProtectWithWeakKey: return weakKeyText(question);
        case HeadQuestion::Kind::UnprotectPlainFile:
            return file +
                   " уже выглядит как незашифрованная база данных Access. Расшифровка не снимет защиту, а зашифрует "
                   "его начало. Всё равно расшифровать?";
        case HeadQuestion::Kind::UnprotectGivesUnusualFile:
            return "После расшифровки файл " + quoted(question.databasePath) +
                   " не будет похож на базу данных Access: скорее всего, ключ не тот, которым файл зашифрован. Всё "
                   "равно расшифровать?";
    }
    return {};
}

std::string settledCommandText(const RecoveryReport& report, const std::string& databasePath) {
    const bool protecting = report.interrupted == HeadDirection::Protect;
    std::string text = std::string(protecting ? "Предыдущее шифрование" : "Предыдущая расшифровка") + " файла " +
                       quoted(databasePath) + (protecting ? " было прервано" : " была прервана");
    if (report.outcome == RecoveryOutcome::Finished) {
        return text + ", но новое начало файла уже было записано целиком: файл " +
               (protecting ? "зашифрован" : "расшифрован") + " полностью.";
    }
    return text + ". Файл возвращён в точности в то состояние, в котором был до " + (protecting ? "него." : "неё.");
}

std::string recoveryReportText(const RecoveryReport& report, const std::string& databasePath) {
    return settledCommandText(report, databasePath) +
           " Запрошенная команда не выполнялась; повторите её, если она ещё нужна.";
}

}  // namespace kestravon
