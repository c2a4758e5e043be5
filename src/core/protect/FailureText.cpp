/*
 * Turns a failure of a command on a database's head into the message the user reads, in Russian or
 * English. headCommandFailureText picks the wording by the failure's kind, casts to the matching
 * class and hands it to a helper, which fills a Phrase (Russian text first, English second) with
 * paths, counts and the text of the underlying file error. Shared closing phrases tell what became
 * of the file and what to do next, so each one belongs only where the failure really leaves the
 * file in that state. The two halves of a Phrase take the same arguments in the same order. Key
 * generation has a separate, Russian-only text.
 */
#include "protect/FailureText.h"

#include <cstdio>
#include <optional>
#include <variant>

#include "platform/Utf8.h"
#include "protect/CommandText.h"
#include "protect/CompanionFiles.h"
#include "protect/HeadCommandError.h"
#include "protect/RekeyError.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/MissingKey.h"
#include "text/CountedText.h"
#include "text/Phrase.h"
#include "text/QuotedText.h"
#include "text/SystemFailureText.h"

namespace kestravon {
namespace {

// Begins with a space because it is appended to a finished sentence. It is a promise about the
// disk: texts for a failure after the head may have been written, such as an unrestored
// HeadWriteError, a RecoveryError or a RunMarkerRemoveError, must go without it.
constexpr Phrase kFileUnchanged{" Файл не изменён.", " The file is unchanged."};

// Names the character that spoiled a key text so that it can be seen in a message. Characters that
// print as nothing get a word, other control characters their code, and the rest are shown in
// quotes.
std::string unitName(char16_t unit, Language language) {
    switch (unit) {
        // Carriage return, line feed and the Unicode line and paragraph separators share one name:
        // to the user each is a line break, and printed raw it could split the message in two.
        case u'\n':
        case u'\r':
        case 0x2028:
        case 0x2029: return Phrase{"перевод строки", "a line break"}.in(language);
        case u' ': return Phrase{"пробел", "a space"}.in(language);
        case u'\t': return Phrase{"табуляция", "a tab"}.in(language);
        // Looks just like an ordinary space, and often comes along with text copied from a web
        // page or a document, so it gets a name of its own.
        case 0xA0: return Phrase{"неразрывный пробел", "a no-break space"}.in(language);
        default: break;
    }
    // Line breaks and the tab have returned by now, so this takes the other units below 0x20 and
    // DELETE (0x7F). A unit of 0x07, for one, becomes "U+0007".
    if (unit < 0x20 || unit == 0x7F) {
        char code[16];
        // The cast gives %X the unsigned int it requires. The longest result for a 16-bit unit,
        // "U+FFFF", takes seven bytes with its terminator, well within the buffer.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unit));
        return Phrase{"управляющий символ {}", "the control character {}"}.in(language, {code});
    }
    // The view covers just the parameter itself, one UTF-16 unit long, and is converted before the
    // function returns, so it never outlives what it points to.
    return quotedText(toUtf8(std::u16string_view(&unit, 1)), language);
}

// How the texts name the key they speak of: the one key of a command, or one of the two of a re-keying.
struct KeyName {
    // The form for a key that is the subject of its sentence, as in "Ключ не распознан".
    Phrase nominative;
    // The form Russian needs after "нет" ("Ключа нет"). English has no such case, so both fields
    // hold the same English words; they must still both be filled in, since a text uses either
    // field in either language.
    Phrase genitive;
};
// The default for commands that take a single key, where calling it old or new would only puzzle
// the reader.
constexpr KeyName kTheKey{{"Ключ", "The key"}, {"Ключа", "The key"}};

// Tests for Old alone, so any other value is called the new key. A third kind of key would need
// its own branch here, or its messages would blame the wrong one.
KeyName nameOf(RekeyKey key) {
    if (key == RekeyKey::Old) return {{"Старый ключ", "The old key"}, {"Старого ключа", "The old key"}};
    return {{"Новый ключ", "The new key"}, {"Нового ключа", "The new key"}};
}

// Covers the two ways a key text fails to be read: a character that is no hexadecimal digit, which
// badUnit holds, or, when badUnit is empty, digits that end halfway through a byte. The name of
// the key comes in as a parameter so that a re-keying can say which of its two keys is meant.
std::string keyTextErrorText(const KeyTextError& failure, Language language, const KeyName& key = kTheKey) {
    const std::string position = std::to_string(failure.position());
    const std::string name = key.nominative.in(language);
    // The offending character is reported by position and by name, since the user has to find it
    // among as many as 1,024 digits, and it may be one that cannot be seen.
    if (const auto unit = failure.badUnit()) {
        return Phrase{
                   "{} не распознан: в позиции {} стоит {}, а ключ должен состоять только из шестнадцатеричных "
                   "цифр (0–9, A–F).",
                   "{} is not recognised: at position {} there is {}, but a key consists of hexadecimal "
                   "digits only (0–9, A–F)."}
                   .in(language, {name, position, unitName(*unit, language)}) +
               kFileUnchanged.in(language);
    }
    // Two hexadecimal digits make a byte, so an odd number leaves half of one: 1,023 digits are
    // 511 bytes and one digit over. The length is given as well as the position because the usual
    // cause is a key copied without its end, which a count shows at once.
    return Phrase{
               "{} не распознан: в ключе {}, и он обрывается посреди байта (позиция {}). Проверьте, что ключ "
               "скопирован целиком.",
               "{} is not recognised: it has {}, so it ends in the middle of a byte (position {}). Check that "
               "the key was copied whole."}
               .in(language, {name, counted(failure.textLength(), kCharacters, language), position}) +
           kFileUnchanged.in(language);
}

// Tells a key that was not given from one whose text is too short to give any. Both end with the
// same advice on how a key looks and where to get one.
std::string missingKeyText(const MissingKeyError& failure, Language language, const KeyName& key = kTheKey) {
    // A length of zero says plainly that nothing was given. With a length of 2, say, the text
    // gives that count and the limit of three characters, so the user sees that the input was read
    // but is not enough. The two sentences differ in grammar too: the first takes the nominative
    // of the key's name, the second the genitive.
    const std::string given =
        failure.keyTextLength() == 0
            ? Phrase{"{} не задан.", "{} is not given."}.in(language, {key.nominative.in(language)})
            : Phrase{"{} нет: в тексте ключа всего {}, а из текста короче трёх символов ключ не получается.",
                     "{} is missing: its text has only {}, and a text shorter than three characters gives no key."}
                  .in(language, {key.genitive.in(language), counted(failure.keyTextLength(), kCharacters, language)});
    return given +
           Phrase{" Ключ — это 1 024 шестнадцатеричные цифры: создайте новый или вставьте сохранённый.",
                  " A key is 1,024 hexadecimal digits: make a new one or paste the one you kept."}
               .in(language) +
           kFileUnchanged.in(language);
}

// A re-keying wraps the failure of one key together with which key it was. The wrapped failure
// gets the same text as in a command with one key, just with the name "old key" or "new key" in
// it.
std::string rekeyKeyErrorText(const RekeyKeyError& failure, Language language) {
    const KeyName key = nameOf(failure.key());
    if (const auto* missing = std::get_if<MissingKeyError>(&failure.cause())) {
        return missingKeyText(*missing, language, key);
    }
    // Reached once the cause is known not to be a MissingKeyError. std::get throws
    // std::bad_variant_access for any other alternative, so a new kind of cause needs a branch of
    // its own before this line.
    return keyTextErrorText(std::get<KeyTextError>(failure.cause()), language, key);
}

// The explanation from weakKeyExplanation goes between two sentences, so it has to be a complete
// sentence with its own full stop. The refusal belongs to re-keying: the text gives the reason,
// that a key is changed for better protection, and names two ways to get a strong one.
std::string weakNewKeyText(const WeakNewKeyError& failure, Language language) {
    return Phrase{
               "Новый ключ слабый: {} Ключ меняют, чтобы защитить файл лучше, поэтому слабый новый ключ не "
               "принимается. Надёжный ключ создаёт кнопка 'сгенерировать' окна программы или команда kestravon-cli "
               "genkey.",
               "The new key is weak: {} A key is changed to protect the file better, so a weak new key is not "
               "taken. The program window's button \"сгенерировать\" (generate) or the command kestravon-cli "
               "genkey makes a strong key."}
               .in(language, {weakKeyExplanation(failure.ownByteUnits(), language)}) +
           kFileUnchanged.in(language);
}

// The first two placeholders stand side by side with no space, so shortFileLengthText has to bring
// its own separator. The size of the head is taken from kProtectedHeadSize here, while texts
// further down spell it out as 65,536 bytes and would have to be edited by hand if it ever
// changed.
std::string tooShortToRekeyText(const TooShortToRekeyError& failure, Language language) {
    return Phrase{
               "Файл БД {}{}. Зашифрованный файл не бывает короче: шифрование дополняет файл до {}. Значит, этот "
               "файл не зашифрован, и ключа, который можно сменить, у него нет.",
               "The database file {}{}. No protected file is shorter: protecting a file pads it to {}. So this "
               "file is not protected, and it has no key to change."}
               .in(language, {quotedText(failure.path(), language), shortFileLengthText(failure.fileLength(), language),
                              counted(kProtectedHeadSize, kBytes, language)}) +
           kFileUnchanged.in(language);
}

// The path in this failure is that of the Access lock file, not of the database. Access can leave
// that file behind after a crash, which is why the text also says when it may be removed;
// otherwise the user would look in vain for a program to close.
std::string databaseInUseText(const DatabaseInUseError& failure, Language language) {
    return Phrase{
               "База данных открыта в другой программе: рядом с ней лежит файл блокировки Access {}. Закройте "
               "базу данных во всех программах и повторите команду. Если она нигде не открыта, файл блокировки "
               "остался после сбоя: удалите его.",
               "The database is open in another program: the Access lock file {} lies beside it. Close the "
               "database in every program and run the command again. If it is open nowhere, the lock file was "
               "left by a crash: remove it."}
               .in(language, {quotedText(failure.path(), language)}) +
           kFileUnchanged.in(language);
}

// The check comes before the removal on purpose: the journal may hold the only other copy of the
// file's original head, and it is gone for good once removed.
constexpr Phrase kCheckThenRemoveJournal{
    " Проверьте файл БД (при необходимости восстановите его из резервной копии), затем удалите служебный файл.",
    " Check the database file (restore it from a backup if need be), then remove the journal file."};

// What stands under the name of a record beside the database (its journal, the marker of a run) when it
// cannot be trusted to be of this program's making at all; nothing for a record that may be, but does
// not fit the file.
std::optional<Phrase> untrustedRecordText(RecordRefusal refusal) {
    // The phrases are fragments, with no capital and no full stop, because they are placed after
    // "but it is". Their wording speaks of neither journal nor marker, so it fits both callers.
    switch (refusal) {
        case RecordRefusal::NotOrdinaryFile:
            return Phrase{"не обычный файл (а папка, устройство или канал)",
                          "not an ordinary file (but a folder, a device or a pipe)"};
        case RecordRefusal::SymbolicLink: return Phrase{"символическая ссылка", "a symbolic link"};
        case RecordRefusal::ForeignOwner:
            return Phrase{
                "файл другого пользователя (не владельца файла БД и не того, кто выполняет команду)",
                "a file of another user (neither the database file's owner nor the one who runs the command)"};
        // These two are about what the record says, not about what kind of file it is or whose.
        // The empty result sends the caller to its other wording, that of a record left by an
        // interrupted command.
        case RecordRefusal::Damaged:
        case RecordRefusal::OtherFile: break;
    }
    return std::nullopt;
}

// The reason for refusing a journal is either a RecordRefusal, shared with the run marker, or a
// JournalRefusal. The latter concerns a journal that was read and found not to fit, so it never
// counts as untrusted here.
std::optional<Phrase> untrustedRecordText(const UnusableJournalError::Reason& reason) {
    const auto* refusal = std::get_if<RecordRefusal>(&reason);
    // The dereferenced value is a RecordRefusal, an exact match for the overload above, so this
    // calls that one and not itself.
    return refusal ? untrustedRecordText(*refusal) : std::nullopt;
}

// Why a journal that may be of this program's own making was not applied to the file beside it: what
// follows "left by an interrupted command".
Phrase journalProblemText(RecordRefusal refusal) {
    // unusableJournalText asks untrustedRecordText first, so just OtherFile and Damaged get this
    // far, and whatever is not OtherFile is described as damaged. The fragments begin with a comma
    // because they follow the words "interrupted command" directly.
    if (refusal == RecordRefusal::OtherFile) {
        return {
            ", но он записан для другого файла: файл под этим именем с тех пор заменён (например, поверх "
            "него восстановлена резервная копия или скопирован другой файл), или журнал перенесён сюда от "
            "другого файла",
            ", but it was written for another file: the file of this name has been replaced since (a backup "
            "was restored over it, say, or another file copied there), or the journal was moved here from "
            "another file"};
    }
    return {", но он повреждён", ", but it is damaged"};
}

// The refusals that only a journal can have. Each fragment names the likely cause, since what the
// user should do depends on it: a file replaced from a backup may be perfectly good, while one
// that was opened and changed after an interrupted command needs a closer look.
Phrase journalProblemText(JournalRefusal refusal) {
    switch (refusal) {
        case JournalRefusal::EarlierVersion:
            return {
                ", но он записан прежней версией программы, и по нему нельзя убедиться, что он относится именно "
                "к этому файлу в его нынешнем виде",
                ", but an earlier version of the program wrote it, and it cannot show that it belongs to this "
                "very file as it is now"};
        // A difference in length alone is enough for this refusal, whatever the head holds.
        case JournalRefusal::DoesNotFit:
            return {
                ", но он не подходит к файлу БД: длина файла не та, что записана в журнале (возможно, файл с тех "
                "пор заменён)",
                ", but it does not fit the database file: the file's length is not the one the journal holds "
                "(the file may have been replaced since)"};
        // Each part of the head should be as it was either before the interrupted command or after
        // it, because a write that stopped midway leaves a mixture of the two. A part that is
        // neither was written by something else, and putting the old head back would overwrite it.
        case JournalRefusal::HeadChanged:
            return {
                ", но начало файла БД с тех пор изменено: в нём есть участки, которых не было ни до прерванной "
                "команды, ни после неё (файл открывали и меняли, или поверх него восстановлена резервная копия)",
                ", but the head of the database file has changed since: it has parts that were there neither "
                "before the interrupted command nor after it (the file was opened and changed, or a backup was "
                "restored over it)"};
    }
    // Reached only by a value that the switch does not name; the wording is then the same as for a
    // damaged record.
    return {", но он повреждён", ", but it is damaged"};
}

// Chooses between two messages: a journal that may well be this program's but cannot be applied,
// and something under the journal's name that could be anybody's. Both say that the file is
// unchanged, but the advice differs, since in the second case there may never have been an
// interrupted command.
std::string unusableJournalText(const UnusableJournalError& failure, Language language) {
    const std::string journal = quotedText(failure.path(), language);
    const std::optional<Phrase> untrusted = untrustedRecordText(failure.reason());
    if (!untrusted) {
        // The lambda is generic so that overload resolution picks the right journalProblemText for
        // whichever enum the reason holds. An enum added to the reason without an overload of its
        // own fails to compile here.
        const Phrase problem = std::visit([](auto refusal) { return journalProblemText(refusal); }, failure.reason());
        return Phrase{
                   "Рядом с файлом БД лежит служебный файл журнала {}, оставшийся от прерванной команды{}. По "
                   "такому журналу программа файл БД не восстанавливает.",
                   "Beside the database file lies the journal file {}, left by an interrupted command{}. The "
                   "program does not restore the database file from such a journal."}
                   .in(language, {journal, problem.in(language)}) +
               kFileUnchanged.in(language) +
               Phrase{" Журнал оставлен на месте.", " The journal is left in its place."}.in(language) +
               kCheckThenRemoveJournal.in(language);
    }
    // The advice has two branches because the program cannot know which holds: if no command was
    // interrupted, the thing under the journal's name can simply go; if one was, the database's
    // head may be half written and has to be checked first.
    return Phrase{
               "Рядом с файлом БД под именем журнала прерванной команды лежит {}, но это {}. Такой журнал "
               "программа не применяет: его мог положить туда кто угодно, кто может создавать файлы в этой папке.",
               "Beside the database file, under the name of an interrupted command's journal, lies {}, but it is "
               "{}. The program does not apply such a journal: anyone who can make files in this folder could "
               "have put it there."}
               .in(language, {journal, untrusted->in(language)}) +
           kFileUnchanged.in(language) +
           Phrase{
               " Если вы не прерывали команду над этим файлом, удалите его; если прерывали, проверьте файл БД (при "
               "необходимости восстановите его из резервной копии), затем удалите служебный файл.",
               " If you did not interrupt a command on this file, remove it; if you did, check the database file "
               "(restore it from a backup if need be), then remove the journal file."}
               .in(language);
}

// When a journal still lies beside the missing name, the database was probably renamed or moved
// after an interrupted command. The text then grows by a second part.
std::string missingDatabaseText(const MissingDatabaseError& failure, Language language) {
    std::string text = Phrase{"Файл БД {} не найден.", "The database file {} is not found."}.in(
                           language, {quotedText(failure.path(), language)}) +
                       kFileUnchanged.in(language);
    if (!failure.journalPath()) return text;
    // The journal is found by the database's name, so a file moved away from it would be left
    // unsettled. Hence the advice to give the name back before running the command again, and to
    // remove the journal only if the database is no longer needed.
    return text +
           Phrase{
               " Рядом с этим именем лежит служебный файл журнала {}, оставшийся от прерванной команды: в "
               "нём сохранено исходное начало файла БД (его первые 65 536 байт) и его прежняя длина. Если "
               "файл БД переименован или перемещён, верните его под это имя и повторите команду: она "
               "завершит или отменит прерванную. Если файл БД больше не нужен, удалите и журнал.",
               " Beside this name lies the journal file {}, left by an interrupted command: it keeps the "
               "database file's original head (its first 65,536 bytes) and its former length. If the "
               "database file was renamed or moved, give it this name again and run the command again: it "
               "finishes or undoes the interrupted one. If the database file is no longer needed, remove "
               "the journal too."}
               .in(language, {quotedText(*failure.journalPath(), language)});
}

// restored() decides what the user hears. When the original head was put back at once, the failure
// amounts to an unchanged file with a reason attached.
std::string headWriteErrorText(const HeadWriteError& failure, Language language) {
    if (failure.restored()) {
        return fileErrorText(failure.cause(), language) +
               Phrase{" Исходное содержимое восстановлено.", " The original content is restored."}.in(language) +
               kFileUnchanged.in(language);
    }
    // Here the write failed and so did putting the old head back, so the head may be a mixture of
    // old and new bytes, and no promise of an unchanged file is made. The journal stays as the
    // means of repair, and the text must not lead the user to remove it.
    return fileErrorText(failure.cause(), language) +
           Phrase{
               " Восстановить исходное содержимое сразу тоже не удалось: первые 65 536 байт файла {} могут быть "
               "повреждены. Журнал с исходным содержимым сохранён рядом с файлом, и следующая команда над этим "
               "файлом восстановит его; если это не удастся, восстановите файл из резервной копии.",
               " Restoring the original content at once failed too: the first 65,536 bytes of the file {} may be "
               "damaged. The journal with the original content is kept beside the file, and the next command on "
               "this file restores it; if that fails, restore the file from a backup."}
               .in(language, {quotedText(failure.cause().path(), language)});
}

// What the database holds, settled, when only its journal could not be removed.
Phrase settledStateText(const JournalRemoveError& failure) {
    // A re-keyed file is protected before the command and after it, so "as it was" would not tell
    // the user which key opens it now. The texts for this direction name the key.
    const bool rekeying = failure.direction() == HeadDirection::Rekey;
    // Original means that the old head was put back, so the direction of the command matters only
    // for a re-keying. Otherwise the command's work is complete and its direction tells what the
    // file has become.
    if (failure.settled() == JournalRemoveError::Settled::Original) {
        if (rekeying) {
            return {"Файл БД в точности такой, каким был до команды (зашифрован старым ключом)",
                    "The database file is exactly as it was before the command (protected with the old key)"};
        }
        return {"Файл БД в точности такой, каким был до команды",
                "The database file is exactly as it was before the command"};
    }
    switch (failure.direction()) {
        case HeadDirection::Protect:
            return {"Файл БД зашифрован полностью", "The database file is protected completely"};
        case HeadDirection::Unprotect:
            return {"Файл БД расшифрован полностью", "The database file is unprotected completely"};
        case HeadDirection::Rekey:
            return {"Ключ сменён полностью: файл БД зашифрован новым ключом",
                    "The key is changed completely: the database file is protected with the new key"};
    }
    return {"Файл БД", "The database file"};
}

// The state of the database comes first and the failed removal second, so that the user learns at
// once that the file is whole. Nothing is said of an unchanged file, as the head may hold the
// command's finished result.
std::string journalRemoveErrorText(const JournalRemoveError& failure, Language language) {
    return settledStateText(failure).in(language) +
           Phrase{", но служебный файл журнала удалить не удалось. ", ", but its journal file could not be removed. "}
               .in(language) +
           fileErrorText(failure.cause(), language) +
           Phrase{" Следующая команда над этим файлом только удалит журнал.",
                  " The next command on this file only removes the journal."}
               .in(language);
}

// How a database is worked with in a run.
constexpr Phrase kInARun{"через kestravon-cli run или в приложении с библиотекой Kestravon",
                         "through kestravon-cli run or in an application with the Kestravon library"};

// Describes a run that is still going on, so the advice is to wait. The same text also covers what
// to do if that work was cut short: a command given the key protects the file again.
std::string runInProgressText(const RunInProgressError& failure, Language language) {
    return Phrase{
               "Файл БД {} сейчас расшифрован: с ним работает программа ({}). Дождитесь, пока она завершится, и "
               "повторите команду: обычно файл к тому времени снова зашифрован, а если работу прервали, его "
               "зашифрует команда с ключом.",
               "The database file {} is unprotected just now: a program works with it ({}). Wait until it ends "
               "and run the command again: the file is usually protected again by then, and if the work was "
               "interrupted, a command with the key protects it."}
               .in(language, {quotedText(failure.path(), language), kInARun.in(language)}) +
           kFileUnchanged.in(language);
}

// Comes from DatabaseRun::join, which opens the database for reading only, so the file is
// certainly as it was. The wording follows the test made there: the plain head, enciphered with
// this key, has to share a piece with the protected head that the run began with.
std::string runKeyMismatchText(const RunKeyMismatchError& failure, Language language) {
    return Phrase{
               "С файлом БД {} уже работают другие программы ({}), но этот ключ не тот, с которым их работа "
               "началась: из расшифрованного файла он не даёт зашифрованного, каким файл был до неё. Программа "
               "к ним не присоединилась; возьмите ключ этой базы данных.",
               "Other programs work with the database file {} already ({}), but this key is not the one their "
               "work began with: it does not turn the unprotected file into the protected one it was before. "
               "The program did not join them; take this database's key."}
               .in(language, {quotedText(failure.path(), language), kInARun.in(language)}) +
           kFileUnchanged.in(language);
}

// The file of an interrupted run lies plain, and the user has to protect it. If a journal was
// settled on the way to finding that out, its report comes first.
std::string interruptedRunText(const InterruptedRunError& failure, Language language) {
    // The space is part of the report, so that without one the message does not begin with a
    // blank. The same test at the end drops the sentence about an unchanged file, because settling
    // a journal may have written to it.
    const std::string settled =
        failure.recovery() ? settledCommandText(*failure.recovery(), failure.path(), language) + " " : "";
    return settled +
           Phrase{
               "Файл БД {} лежит на диске расшифрованным: работа с ним ({}) была прервана прежде, чем он был снова "
               "зашифрован. Зашифруйте его тем же ключом, которым он был зашифрован: кнопкой «шифровать» или "
               "командой kestravon-cli protect.",
               "The database file {} lies unprotected on the disk: the work with it ({}) was interrupted before "
               "it was protected again. Protect it with the key it was protected with: with the window's button "
               "\"шифровать\" (protect) or the command kestravon-cli protect."}
               .in(language, {quotedText(failure.path(), language), kInARun.in(language)}) +
           (failure.recovery() ? "" : kFileUnchanged.in(language));
}

// Tells that what now lies under the database's name was not protected, and so was left alone. It
// says "nothing was enciphered" instead of "the file is unchanged", since the file found there is
// not the one the run began with and the real database may lie plain elsewhere.
std::string replacedDatabaseText(const ReplacedDatabaseError& failure, Language language) {
    using Reason = ReplacedDatabaseError::Reason;
    // A lambda called on the spot, so that the fragment can be chosen by a switch and still be a
    // constant.
    const auto found = [&] {
        switch (failure.reason()) {
            case Reason::SymbolicLink:
                return Phrase{"символическая ссылка, а по ссылке работа не зашифровывает ничего",
                              "a symbolic link, and the work protects nothing through a link"};
            case Reason::NotOrdinaryFile:
                return Phrase{"не обычный файл (папка, устройство или канал)",
                              "something that is no ordinary file (a folder, a device or a FIFO)"};
            case Reason::AnotherOwner:
                return Phrase{
                    "файл другого пользователя, а не владельца файла БД, а чужой файл работа не "
                    "зашифровывает",
                    "a file of another user than the database's owner, and the work protects no other "
                    "user's file"};
        }
        // Needed because the switch has no default: a reason added later would otherwise run off
        // the end of the lambda.
        return Phrase{"что-то другое", "something else"};
    }();
    // The marker's path is worked out from the failure's path, so that has to be the path of the
    // database file itself, as DatabaseRun::protectAgain passes it. A path that leads there
    // through a symbolic link could name a marker in another folder.
    return Phrase{
        "После работы программы ({}) под именем файла БД {} лежит {}: программа подменила им файл БД. "
        "Ничего не зашифровано, а служебный файл метки {} остался рядом. Если файл БД лежит где-то ещё, "
        "он не зашифрован: верните его на место, зашифруйте тем же ключом (kestravon-cli protect) и "
        "удалите метку.",
        "After the program's work ({}), under the name of the database file {} lies {}: the program put "
        "it in the database file's place. Nothing was enciphered, and the marker file {} stays beside it. "
        "If the database file lies somewhere else, it is not protected: put it back in its place, "
        "protect it with the same key (kestravon-cli protect) and remove the marker."}
        .in(language, {kInARun.in(language), quotedText(failure.path(), language), found.in(language),
                       quotedText(runMarkerPathFor(failure.path()), language)});
}

// Begins with a small letter and no space because it continues a sentence, once after a colon and
// once after a comma. The check has to come first: protecting a file that is already protected
// would run the cipher over it a second time.
constexpr Phrase kCheckThenRemoveMarker{
    "проверьте, зашифрован ли файл БД (kestravon-cli check скажет, похож ли он на незашифрованную базу данных "
    "Access), удалите служебный файл и, если файл не зашифрован, зашифруйте его тем же ключом, что и прежде.",
    "check whether the database file is protected (kestravon-cli check tells whether it looks like a plain Access "
    "database), remove the marker file and, if the file is not protected, protect it with the same key as before."};

// Divides the cases as unusableJournalText does. The stakes differ, though: a marker holds no
// content to restore, it only tells whether the file was left plain, so the user is sent to find
// that out with the check command.
std::string unusableRunMarkerText(const UnusableRunMarkerError& failure, Language language) {
    const std::string marker = quotedText(failure.path(), language);
    const std::optional<Phrase> untrusted = untrustedRecordText(failure.reason());
    // With the untrusted refusals ruled out, Damaged and OtherFile remain, and the test below
    // needs to ask for just one of them. OtherFile has a harmless cause that the text mentions:
    // compacting a database writes a new file, which then takes the old one's name.
    if (!untrusted) {
        return Phrase{
                   "Рядом с файлом БД лежит служебный файл метки {}, оставшейся от прерванной работы с ним ({}), "
                   "{}. По такой метке нельзя узнать, зашифрован ли файл.",
                   "Beside the database file lies the marker file {}, left by an interrupted work with it "
                   "({}), {}. Such a marker cannot tell whether the file is protected."}
                   .in(language,
                       {marker, kInARun.in(language),
                        (failure.reason() == RecordRefusal::Damaged
                             ? Phrase{"но она повреждена", "but it is damaged"}
                             : Phrase{"но она записана для другого файла: файл под этим именем с тех пор заменён "
                                      "(например, программа сжала базу данных в новый файл, или поверх неё "
                                      "восстановлена резервная копия), или метка перенесена сюда от другого файла",
                                      "but it was written for another file: the file of this name has been "
                                      "replaced since (the program compacted the database into a new file, say, "
                                      "or a backup was restored over it), or the marker was moved here from "
                                      "another file"})
                            .in(language)}) +
               kFileUnchanged.in(language) +
               Phrase{" Метка оставлена на месте: ", " The marker is left in its place: "}.in(language) +
               kCheckThenRemoveMarker.in(language);
    }
    // The last placeholder takes the whole of kCheckThenRemoveMarker, which brings its own full
    // stop, so the phrase around it ends without one.
    return Phrase{
               "Рядом с файлом БД под именем метки прерванной работы с ним лежит {}, но это {}. Такую метку "
               "программа не принимает: её мог положить туда кто угодно, кто может создавать файлы в этой папке.",
               "Beside the database file, under the name of the marker of an interrupted work with it, lies {}, "
               "but it is {}. The program does not take such a marker: anyone who can make files in this folder "
               "could have put it there."}
               .in(language, {marker, untrusted->in(language)}) +
           kFileUnchanged.in(language) +
           Phrase{" Если с файлом не работали {}, удалите её; если работали, {}",
                  " If nobody worked with the file {}, remove it; if somebody did, {}"}
               .in(language, {kInARun.in(language), kCheckThenRemoveMarker.in(language)});
}

// Leaves out the sentence about an unchanged file, which the caller adds for both wordings.
std::string databaseLockedText(const DatabaseLockedError& failure, Language language) {
    const std::string database = quotedText(failure.path(), language);
    // A mounted database stays locked until somebody unmounts it, so the usual advice to wait
    // would not help. The folder goes in twice, quoted where it is read and bare inside the
    // command to type.
    if (const auto& folder = failure.mountedAt()) {
        return Phrase{
            "Файл БД {} подключён командой kestravon-cli mount к папке {}: пока он подключён, другие "
            "команды его не меняют. Отключите папку (fusermount3 -u {}), когда в ней не останется "
            "открытых файлов, и повторите команду.",
            "The database file {} is mounted by kestravon-cli mount at the folder {}: while it is "
            "mounted, no other command changes it. Unmount the folder (fusermount3 -u {}) once no "
            "program has a file open in it, and run the command again."}
            .in(language, {database, quotedText(*folder, language), *folder});
    }
    return Phrase{
        "С файлом БД {} сейчас работает другая программа: файл заблокирован. Дождитесь, пока она "
        "закончит, и повторите команду.",
        "Another program works with the database file {} just now: the file is locked. Wait until it is "
        "done and run the command again."}
        .in(language, {database});
}

}  // namespace

// The one way in for the texts above. Short messages that nothing else uses are written in the
// switch itself; the rest have helpers.
std::string headCommandFailureText(const HeadCommandError& failure, Language language) {
    // Each kind belongs to exactly one class of failure.
    using Kind = HeadCommandError::Kind;
    // The casts are unchecked, so a kind reported by an object of another class would be undefined
    // behaviour. A new kind needs a case here along with its class. The switch has no default,
    // which lets a compiler that warns about unhandled enumerators point to the gap.
    switch (failure.kind()) {
        case Kind::MissingKey: return missingKeyText(static_cast<const MissingKeyError&>(failure), language);
        case Kind::KeyText: return keyTextErrorText(static_cast<const KeyTextError&>(failure), language);
        case Kind::RekeyKey: return rekeyKeyErrorText(static_cast<const RekeyKeyError&>(failure), language);
        case Kind::WeakNewKey: return weakNewKeyText(static_cast<const WeakNewKeyError&>(failure), language);
        // Two key texts can look different and still be one key, so the text explains how;
        // otherwise a user who sees two different strings would think the message wrong.
        case Kind::SameKey:
            return Phrase{
                       "Новый ключ совпадает со старым: из обоих получается один и тот же ключ RC4 (тексты ключей "
                       "могут различаться, например регистром букв или цифрами в конце, которые не читаются), и "
                       "смена ключа ничего бы не изменила.",
                       "The new key is the old key: both give the same RC4 key (their texts may differ, in the "
                       "case of their letters, say, or in digits at the end that are not read), and changing the "
                       "key would change nothing."}
                       .in(language) +
                   kFileUnchanged.in(language);
        // No file was named, so there is none to call unchanged.
        case Kind::NoDatabasePath:
            return Phrase{"Не указан путь к файлу БД. Выберите файл кнопкой 'открыть' или введите путь.",
                          "No path to the database file is given. Choose the file with the button \"открыть\" (open) "
                          "or type its path."}
                .in(language);
        case Kind::MissingDatabase:
            return missingDatabaseText(static_cast<const MissingDatabaseError&>(failure), language);
        case Kind::DatabaseInUse: return databaseInUseText(static_cast<const DatabaseInUseError&>(failure), language);
        case Kind::DatabaseLocked:
            return databaseLockedText(static_cast<const DatabaseLockedError&>(failure), language) +
                   kFileUnchanged.in(language);
        case Kind::UnusableJournal:
            return unusableJournalText(static_cast<const UnusableJournalError&>(failure), language);
        case Kind::TooShortToRekey:
            return tooShortToRekeyText(static_cast<const TooShortToRekeyError&>(failure), language);
        // Unchanged means as the command found it. At the end of a run that is the plain file as
        // the program left it, not the protected one from before the run.
        case Kind::DatabaseFile:
            return fileErrorText(static_cast<const DatabaseFileError&>(failure).cause(), language) +
                   kFileUnchanged.in(language);
        case Kind::JournalCreate:
            return Phrase{
                       "Рядом с файлом БД не удалось создать служебный файл журнала. {} Без журнала программа не "
                       "меняет файл БД, чтобы сбой не мог его испортить.",
                       "The journal file could not be made beside the database file. {} Without a journal the "
                       "program does not change the database file, so that a crash cannot spoil it."}
                       .in(language,
                           {fileErrorText(static_cast<const JournalCreateError&>(failure).cause(), language)}) +
                   kFileUnchanged.in(language);
        case Kind::HeadWrite: return headWriteErrorText(static_cast<const HeadWriteError&>(failure), language);
        // The interrupted command had possibly written part of the head, and putting the old one
        // back has failed as well, so the text warns of damage and points to the journal, which is
        // kept for another try.
        case Kind::Recovery:
            return Phrase{
                "Не удалось восстановить файл БД после прерванной команды. {} Первые 65 536 байт файла могут "
                "быть повреждены. Журнал с исходным содержимым сохранён, и следующая команда над этим файлом "
                "попробует ещё раз; если это не поможет, восстановите файл из резервной копии.",
                "The database file could not be restored after an interrupted command. {} The first 65,536 "
                "bytes of the file may be damaged. The journal with the original content is kept, and the "
                "next command on this file tries again; if that does not help, restore the file from a "
                "backup."}
                .in(language, {fileErrorText(static_cast<const RecoveryError&>(failure).cause(), language)});
        case Kind::JournalRemove:
            return journalRemoveErrorText(static_cast<const JournalRemoveError&>(failure), language);
        case Kind::RunInProgress: return runInProgressText(static_cast<const RunInProgressError&>(failure), language);
        case Kind::RunKeyMismatch:
            return runKeyMismatchText(static_cast<const RunKeyMismatchError&>(failure), language);
        case Kind::InterruptedRun:
            return interruptedRunText(static_cast<const InterruptedRunError&>(failure), language);
        case Kind::UnusableRunMarker:
            return unusableRunMarkerText(static_cast<const UnusableRunMarkerError&>(failure), language);
        // The marker has to be durable before the head is touched, and DatabaseRun::beginAnew
        // writes it first, so a failure here still finds the database protected and the closing
        // sentence holds.
        case Kind::RunMarkerCreate:
            return Phrase{
                       "Рядом с файлом БД не удалось создать служебный файл метки работы с ним. {} Без метки "
                       "программа не расшифровывает файл БД: если работа прервётся, по метке следующая команда "
                       "узнает, что файл остался расшифрованным.",
                       "The marker file of the work with it could not be made beside the database file. {} "
                       "Without a marker the program does not unprotect the database file: if the work is "
                       "interrupted, the marker tells the next command that the file was left unprotected."}
                       .in(language,
                           {fileErrorText(static_cast<const RunMarkerCreateError&>(failure).cause(), language)}) +
                   kFileUnchanged.in(language);
        case Kind::ReplacedDatabase:
            return replacedDatabaseText(static_cast<const ReplacedDatabaseError&>(failure), language);
        // The one failure of a run that comes after its work is done: the database is protected
        // again, and just a leftover file remains. The text says so first, lest the user protect
        // the file once more.
        case Kind::RunMarkerRemove:
            return Phrase{
                "Файл БД снова зашифрован полностью, но служебный файл метки работы с ним удалить не удалось. "
                "{} Следующая команда над этим файлом только удалит метку и журнал.",
                "The database file is protected completely again, but the marker file of the work with it "
                "could not be removed. {} The next command on this file only removes the marker and the "
                "journal."}
                .in(language, {fileErrorText(static_cast<const RunMarkerRemoveError&>(failure).cause(), language)});
    }
    // For a kind that the switch does not name: the exception's own text, in whatever language it
    // was written, is better than an empty message.
    return failure.what();
}

// Takes no language: the sentence is Russian, and the system's reason is asked for in Russian to
// match. The closing words about the key field are true only as long as the caller leaves the
// field alone when generation fails.
std::string keyGenerationFailureText(const RandomSourceError& failure) {
    return "Не удалось создать ключ: система не выдала случайные числа (" +
           systemReasonText(failure.errorCode(), Language::Russian) + "). Ключ в поле не изменён.";
}

}  // namespace kestravon
