#include "protect/CommandText.h"

#include "protect/ProtectedHead.h"
#include "protect/key/WeakKey.h"
#include "text/CountedText.h"
#include "text/Phrase.h"
#include "text/QuotedText.h"

namespace kestravon {
namespace {

std::string weakKeyText(const HeadQuestion& question, Language language) {
    return Phrase{
        "Ключ слабый: {} Надёжный ключ создаёт кнопка 'сгенерировать'. Всё равно зашифровать файл {} этим "
        "ключом?",
        "The key is weak: {} The button \"сгенерировать\" (generate) makes a strong key. Protect the file {} with this key "
        "all the same?"}
        .in(language,
            {weakKeyExplanation(question.ownByteUnits, language), quotedText(question.databasePath, language)});
}

// Unprotecting gives back the file's own bytes but not its length, so the change is for good.
std::string shortFileText(const HeadQuestion& question, Language language) {
    return Phrase{
        "Файл {}{}. Зашифрованный, он вырастет до {} и таким останется навсегда: расшифровка вернёт его "
        "содержимое, но не прежнюю длину, и после содержимого останутся нулевые байты. Всё равно "
        "зашифровать?",
        "The file {}{}. Protected, it grows to {} and stays so for good: unprotecting gives back its "
        "content but not its former length, and zero bytes remain after the content. Protect it all the "
        "same?"}
        .in(language, {quotedText(question.databasePath, language), shortFileLengthText(question.fileLength, language),
                       counted(kProtectedHeadSize, kBytes, language)});
}

// Which key the file is protected with is what the user needs to know.
std::string settledRekeyText(const RecoveryReport& report, const std::string& databasePath, Language language) {
    const std::string file = quotedText(databasePath, language);
    if (report.outcome == RecoveryOutcome::Finished) {
        return Phrase{
            "Предыдущая смена ключа файла {} была прервана, но новое начало файла уже было записано "
            "целиком: файл зашифрован новым ключом.",
            "The previous change of the key of the file {} was interrupted, but the new head of the file "
            "had been written whole already: the file is protected with the new key."}
            .in(language, {file});
    }
    return Phrase{
        "Предыдущая смена ключа файла {} была прервана. Файл возвращён в точности в то состояние, в котором "
        "был до неё: он зашифрован старым ключом.",
        "The previous change of the key of the file {} was interrupted. The file is back exactly as it "
        "was before it: it is protected with the old key."}
        .in(language, {file});
}

}  // namespace

std::string shortFileLengthText(std::uint64_t fileLength, Language language) {
    if (fileLength == 0) return Phrase{" пуст", " is empty"}.in(language);
    return Phrase{" короче {}: в нём {}", " is shorter than {}: it holds {}"}.in(
        language, {counted(kProtectedHeadSize, kBytes, language), counted(fileLength, kBytes, language)});
}

std::string weakKeyExplanation(std::size_t ownByteUnits, Language language) {
    // The English verb agrees with the count ("1 character ... has"); the Russian sentence has no such verb.
    static constexpr const char* kRussian =
        "из него получается ключ RC4, который легко подобрать. Собственный байт в кодовой странице 1251 есть "
        "только у {} ключевой строки, а нужен не меньше чем у {}.";
    static constexpr Phrase kOneUnit{kRussian,
                                     "the RC4 key derived from it is easy to guess. Only {} of the key string has a "
                                     "byte of its own in code page 1251, and at least {} need one."};
    static constexpr Phrase kOtherCounts{kRussian,
                                         "the RC4 key derived from it is easy to guess. Only {} of the key string "
                                         "have a byte of their own in code page 1251, and at least {} need one."};
    return (ownByteUnits == 1 ? kOneUnit : kOtherCounts)
        .in(language, {counted(ownByteUnits, kCharactersAfterAPreposition, language),
                       counted(kStrongKeyOwnByteUnits, kCharactersAfterAPreposition, language)});
}

std::string headQuestionText(const HeadQuestion& question, Language language) {
    const std::string file = quotedText(question.databasePath, language);
    switch (question.kind) {
        case HeadQuestion::Kind::ProtectUnusualFile:
            return Phrase{
                "Файл {} не похож на незашифрованную базу данных Access: возможно, он уже зашифрован или это "
                "не файл Access. Повторное шифрование тем же ключом сняло бы защиту. Всё равно зашифровать?",
                "The file {} does not look like a plain Access database: it may be protected already, or "
                "it is not an Access file. Protecting it again with the same key would undo the "
                "protection. Protect it all the same?"}
                .in(language, {file});
        case HeadQuestion::Kind::ProtectShortFile: return shortFileText(question, language);
        case HeadQuestion::Kind::ProtectWithWeakKey: return weakKeyText(question, language);
        case HeadQuestion::Kind::UnprotectPlainFile:
            return Phrase{
                "Файл {} уже выглядит как незашифрованная база данных Access. Расшифровка не снимет защиту, а "
                "зашифрует его начало. Всё равно расшифровать?",
                "The file {} already looks like a plain Access database. Unprotecting it would not remove "
                "a protection but encipher its head. Unprotect it all the same?"}
                .in(language, {file});
        case HeadQuestion::Kind::UnprotectGivesUnusualFile:
            return kKeyGivesUnusualFile.in(language, {file}) +
                   Phrase{" Всё равно расшифровать?", " Unprotect it all the same?"}.in(language);
        case HeadQuestion::Kind::RekeyPlainFile:
            return Phrase{
                "Файл {} выглядит как незашифрованная база данных Access: менять у него нечего. Смена ключа "
                "не зашифрует его, а испортит его начало (вернуть его сможет только обратная смена ключа). "
                "Зашифровать файл можно командой шифрования. Всё равно сменить ключ?",
                "The file {} looks like a plain Access database: it has no key to change. Changing the key "
                "would not protect it but spoil its head (only changing the key back could restore it). "
                "The protect command protects a file. Change the key all the same?"}
                .in(language, {file});
        case HeadQuestion::Kind::RekeyGivesUnusualFile:
            return Phrase{
                "После расшифровки старым ключом файл {} не будет похож на базу данных Access: скорее всего, "
                "старый ключ не тот, которым файл зашифрован, и после смены ключа файл не расшифрует ни "
                "один из двух ключей. Всё равно сменить ключ?",
                "Unprotected with the old key, the file {} would not look like an Access database: most "
                "likely the old key is not the one the file is protected with, and after the change "
                "neither of the two keys would unprotect the file. Change the key all the same?"}
                .in(language, {file});
        case HeadQuestion::Kind::ProtectAfterRunWithUnconfirmedKey:
            return Phrase{
                "Файл {} лежит расшифрованным после прерванной работы с ним, но зашифрованное этим ключом "
                "начало файла ни в одном месте не совпало бы с тем, каким оно было до этой работы: скорее "
                "всего, это не тот ключ, которым файл был зашифрован, и приложение, которое знает прежний "
                "ключ, файл не откроет. Всё равно зашифровать этим ключом?",
                "The file {} lies unprotected after an interrupted run, but its head protected with this "
                "key would match nowhere what it was before that run: most likely this is not the key the "
                "file was protected with, and an application that knows the former key will not open the "
                "file. Protect it with this key all the same?"}
                .in(language, {file});
    }
    return {};
}

std::string settledCommandText(const RecoveryReport& report, const std::string& databasePath, Language language) {
    if (report.interrupted == HeadDirection::Rekey) return settledRekeyText(report, databasePath, language);
    const bool protecting = report.interrupted == HeadDirection::Protect;
    const bool finished = report.outcome == RecoveryOutcome::Finished;
    const std::string file = quotedText(databasePath, language);
    if (protecting && finished) {
        return Phrase{
            "Предыдущее шифрование файла {} было прервано, но новое начало файла уже было записано целиком: "
            "файл зашифрован полностью.",
            "The previous protect of the file {} was interrupted, but the new head of the file had been "
            "written whole already: the file is protected completely."}
            .in(language, {file});
    }
    if (protecting) {
        return Phrase{
            "Предыдущее шифрование файла {} было прервано. Файл возвращён в точности в то состояние, в "
            "котором был до него.",
            "The previous protect of the file {} was interrupted. The file is back exactly as it was "
            "before it."}
            .in(language, {file});
    }
    if (finished) {
        return Phrase{
            "Предыдущая расшифровка файла {} была прервана, но новое начало файла уже было записано "
            "целиком: файл расшифрован полностью.",
            "The previous unprotect of the file {} was interrupted, but the new head of the file had been "
            "written whole already: the file is unprotected completely."}
            .in(language, {file});
    }
    return Phrase{
        "Предыдущая расшифровка файла {} была прервана. Файл возвращён в точности в то состояние, в котором "
        "был до неё.",
        "The previous unprotect of the file {} was interrupted. The file is back exactly as it was before "
        "it."}
        .in(language, {file});
}

std::string protectedAfterRunText(const std::string& databasePath, Language language) {
    return Phrase{
        "Работа с файлом {} (через kestravon-cli run или в приложении с библиотекой Kestravon) была "
        "прервана, и он оставался на диске расшифрованным. Теперь он снова зашифрован этим ключом.",
        "The work with the file {} (through kestravon-cli run or in an application with the Kestravon "
        "library) was interrupted, and it lay unprotected on the disk. Now it is protected with this key "
        "again."}
        .in(language, {quotedText(databasePath, language)});
}

std::string recoveryReportText(const RecoveryReport& report, const std::string& databasePath, Language language) {
    return settledCommandText(report, databasePath, language) +
           Phrase{" Запрошенная команда не выполнялась; повторите её, если она ещё нужна.",
                  " The command asked for was not carried out; run it again if it is still needed."}
               .in(language);
}

}  // namespace kestravon
