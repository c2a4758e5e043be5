#include "protect/CommandText.h"

#include "protect/ProtectedHead.h"
#include "protect/QuotedText.h"
#include "protect/RussianPlural.h"
#include "protect/WeakKey.h"

namespace kestravon {
namespace {

std::string weakKeyText(const HeadQuestion& question) {
    return "Ключ слабый: " + weakKeyExplanation(question.ownByteUnits) +
           " Надёжный ключ создаёт кнопка 'сгенерировать'. Всё равно зашифровать файл " +
           quotedText(question.databasePath) + " этим ключом?";
}

// Unprotecting gives back the file's own bytes but not its length, so the change is for good.
std::string shortFileText(const HeadQuestion& question) {
    const std::string head = countedRussian(kProtectedHeadSize, kBytesCounted);
    return "Файл " + quotedText(question.databasePath) + shortFileLengthText(question.fileLength) +
           ". Зашифрованный, он вырастет до " + head +
           " и таким останется навсегда: расшифровка вернёт его содержимое, но не прежнюю длину, и после "
           "содержимого останутся нулевые байты. Всё равно зашифровать?";
}

// Which key the file is protected with is what the user needs to know.
std::string settledRekeyText(const RecoveryReport& report, const std::string& databasePath) {
    const std::string text = "Предыдущая смена ключа файла " + quotedText(databasePath) + " была прервана";
    if (report.outcome == RecoveryOutcome::Finished) {
        return text + ", но новое начало файла уже было записано целиком: файл зашифрован новым ключом.";
    }
    return text + ". Файл возвращён в точности в то состояние, в котором был до неё: он зашифрован старым ключом.";
}

}  // namespace

std::string shortFileLengthText(std::uint64_t fileLength) {
    if (fileLength == 0) return " пуст";
    return " короче " + countedRussian(kProtectedHeadSize, kBytesCounted) + ": в нём " +
           countedRussian(fileLength, kBytesCounted);
}

std::string weakKeyExplanation(std::size_t ownByteUnits) {
    return "из него получается ключ RC4, который легко подобрать. Собственный байт в кодовой странице 1251 есть "
           "только у " +
           countedRussian(ownByteUnits, kCharactersAfterPreposition) + " ключевой строки, а нужен не меньше чем у " +
           countedRussian(kStrongKeyOwnByteUnits, kCharactersAfterPreposition) + ".";
}

std::string headQuestionText(const HeadQuestion& question) {
    const std::string file = "Файл " + quotedText(question.databasePath);
    switch (question.kind) {
        case HeadQuestion::Kind::ProtectUnusualFile:
            return file +
                   " не похож на незашифрованную базу данных Access: возможно, он уже зашифрован или это не файл "
                   "Access. Повторное шифрование тем же ключом сняло бы защиту. Всё равно зашифровать?";
        case HeadQuestion::Kind::ProtectShortFile: return shortFileText(question);
        case HeadQuestion::Kind::ProtectWithWeakKey: return weakKeyText(question);
        case HeadQuestion::Kind::UnprotectPlainFile:
            return file +
                   " уже выглядит как незашифрованная база данных Access. Расшифровка не снимет защиту, а зашифрует "
                   "его начало. Всё равно расшифровать?";
        case HeadQuestion::Kind::UnprotectGivesUnusualFile:
            return "После расшифровки файл " + quotedText(question.databasePath) +
                   " не будет похож на базу данных Access: скорее всего, ключ не тот, которым файл зашифрован. Всё "
                   "равно расшифровать?";
        case HeadQuestion::Kind::RekeyPlainFile:
            return file +
                   " выглядит как незашифрованная база данных Access: менять у него нечего. Смена ключа не зашифрует "
                   "его, а испортит его начало (вернуть его сможет только обратная смена ключа). Зашифровать файл "
                   "можно командой шифрования. Всё равно сменить ключ?";
        case HeadQuestion::Kind::RekeyGivesUnusualFile:
            return "После расшифровки старым ключом файл " + quotedText(question.databasePath) +
                   " не будет похож на базу данных Access: скорее всего, старый ключ не тот, которым файл "
                   "зашифрован, и после смены ключа файл не расшифрует ни один из двух ключей. Всё равно сменить "
                   "ключ?";
        case HeadQuestion::Kind::ProtectAfterRunWithUnconfirmedKey:
            return file +
                   " лежит расшифрованным после прерванной работы с ним, но зашифрованное этим ключом начало файла "
                   "ни в одном месте не совпало бы с тем, каким оно было до этой работы: скорее всего, это не тот "
                   "ключ, которым файл был зашифрован, и приложение, которое знает прежний ключ, файл не откроет. "
                   "Всё равно зашифровать этим ключом?";
    }
    return {};
}

std::string settledCommandText(const RecoveryReport& report, const std::string& databasePath) {
    if (report.interrupted == HeadDirection::Rekey) return settledRekeyText(report, databasePath);
    const bool protecting = report.interrupted == HeadDirection::Protect;
    std::string text = std::string(protecting ? "Предыдущее шифрование" : "Предыдущая расшифровка") + " файла " +
                       quotedText(databasePath) + (protecting ? " было прервано" : " была прервана");
    if (report.outcome == RecoveryOutcome::Finished) {
        return text + ", но новое начало файла уже было записано целиком: файл " +
               (protecting ? "зашифрован" : "расшифрован") + " полностью.";
    }
    return text + ". Файл возвращён в точности в то состояние, в котором был до " + (protecting ? "него." : "неё.");
}

std::string protectedAfterRunText(const std::string& databasePath) {
    return "Работа с файлом " + quotedText(databasePath) +
           " (через kestravon-cli run или в приложении с библиотекой Kestravon) была прервана, и он оставался на "
           "диске расшифрованным. Теперь он снова зашифрован этим ключом.";
}

std::string recoveryReportText(const RecoveryReport& report, const std::string& databasePath) {
    return settledCommandText(report, databasePath) +
           " Запрошенная команда не выполнялась; повторите её, если она ещё нужна.";
}

}  // namespace kestravon
