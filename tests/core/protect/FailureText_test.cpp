#include "protect/FailureText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "protect/HeadCommandError.h"
#include "protect/RekeyError.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/MissingKey.h"
#include "text/Phrase.h"

namespace kestravon {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The English text of a failure, which says what its Russian one says of the file, and is English only but
// for what the user gave (a key's character).
void expectEnglishCounterpart(const HeadCommandError& failure, bool saysUnchanged) {
    const std::string english = headCommandFailureText(failure, Language::English);
    EXPECT_NE(english, headCommandFailureText(failure, Language::Russian));
    EXPECT_EQ(contains(english, "The file is unchanged."), saysUnchanged) << english;
    EXPECT_FALSE(holdsGuillemets(english)) << english;  // English quotes with quotation marks
    // Russian only in quotation marks: a character the user gave ("Ж"), a caption of the window.
    EXPECT_FALSE(holdsCyrillicOutsideQuotes(english)) << english;
}

// Each row says whether its text must say that the file is unchanged, and that is checked both ways; a
// text may say so only of a failure that left the file so.
TEST(FailureText, EveryFailureOfAHeadCommandSaysWhatAndWhetherTheFileChanged) {
    const DatabaseFileError openFailure(FileError(FileOperation::Open, "/data/db.mdb", EACCES));
    const struct {
        const HeadCommandError& failure;
        bool saysUnchanged;
        std::vector<std::string> parts;
    } cases[] = {
        {KeyTextError(5, u' ', 1024), true, {"позиции 5", "пробел", "Файл не изменён."}},
        {KeyTextError(7, u'\n', 1025), true, {"позиции 7", "перевод строки"}},
        {KeyTextError(3, u'Ж', 1024), true, {"«Ж»"}},
        {KeyTextError(1031, std::nullopt, 1030), true, {"в ключе 1 030 символов", "позиция 1031"}},
        {KeyTextError(23, std::nullopt, 22), true, {"в ключе 22 символа,"}},
        {MissingKeyError(0), true, {"Ключ не задан.", "1 024 шестнадцатеричные цифры", "Файл не изменён."}},
        {MissingKeyError(1), true, {"Ключа нет: в тексте ключа всего 1 символ,", "Файл не изменён."}},
        {MissingKeyError(2), true, {"всего 2 символа,"}},
        {NoDatabasePathError(), false, {"Не указан путь"}},
        {MissingDatabaseError("/data/db.mdb"), true, {"«/data/db.mdb» не найден", "Файл не изменён."}},
        {openFailure, true, {"Не удалось открыть файл «/data/db.mdb»", "нет прав доступа", "Файл не изменён."}},
        {HeadWriteError(FileError(FileOperation::Write, "/data/db.mdb", ENOSPC), true),
         true,
         {"Не удалось записать файл", "нет свободного места", "восстановлено", "Файл не изменён."}},
        {HeadWriteError(FileError(FileOperation::Flush, "/data/db.mdb", EIO), false),
         false,
         {"ошибка ввода-вывода", "могут быть повреждены", "резервной копии"}},
        {DatabaseInUseError("/data/db.ldb"), true, {"файл блокировки Access «/data/db.ldb»", "Файл не изменён."}},
        {DatabaseLockedError("/data/db.mdb"), true, {"«/data/db.mdb»", "заблокирован", "Файл не изменён."}},
        {UnusableJournalError("/data/db.mdb.kestravon-journal", RecordRefusal::Damaged),
         true,
         {"«/data/db.mdb.kestravon-journal»", "повреждён", "Файл не изменён.", "удалите служебный файл"}},
        {UnusableJournalError("/data/db.mdb.kestravon-journal", JournalRefusal::DoesNotFit),
         true,
         {"не подходит к файлу БД", "Файл не изменён."}},
        {JournalCreateError(FileError(FileOperation::Open, "/data/db.mdb.kestravon-journal-unfinished", EROFS)),
         true,
         {"служебный файл журнала", "только для чтения", "Файл не изменён."}},
        {RecoveryError(FileError(FileOperation::Write, "/data/db.mdb", EIO)),
         false,
         {"после прерванной команды", "могут быть повреждены", "попробует ещё раз"}},
        {JournalRemoveError(FileError(FileOperation::Remove, "/data/j", EIO), HeadDirection::Unprotect,
                            JournalRemoveError::Settled::Completed),
         false,
         {"расшифрован полностью", "«/data/j»", "только удалит журнал"}},
        {JournalRemoveError(FileError(FileOperation::Remove, "/data/j", EIO), HeadDirection::Protect,
                            JournalRemoveError::Settled::Original),
         false,
         {"каким был до команды"}},
        {MissingDatabaseError("/data/db.mdb", "/data/db.mdb.kestravon-journal"),
         true,
         {"«/data/db.mdb» не найден", "«/data/db.mdb.kestravon-journal»", "исходное начало файла БД", "верните его"}},
        {DatabaseFileError(FileError(FileOperation::List, "/data", EIO)),
         true,
         {"содержимое папки «/data»", "ошибка ввода-вывода"}},
        {DatabaseFileError(FileError(FileOperation::Inspect, "/data/db.mdb", EIO)),
         true,
         {"сведения о файле «/data/db.mdb»"}},
        {JournalRemoveError(FileError(FileOperation::Remove, "/data/j", EIO), HeadDirection::Rekey,
                            JournalRemoveError::Settled::Completed),
         false,
         {"Ключ сменён полностью", "зашифрован новым ключом", "только удалит журнал"}},
        {JournalRemoveError(FileError(FileOperation::Remove, "/data/j", EIO), HeadDirection::Rekey,
                            JournalRemoveError::Settled::Original),
         false,
         {"каким был до команды (зашифрован старым ключом)"}},
        {RekeyKeyError(RekeyKey::Old, KeyTextError(5, u' ', 1024)),
         true,
         {"Старый ключ не распознан: в позиции 5 стоит пробел", "Файл не изменён."}},
        {RekeyKeyError(RekeyKey::New, KeyTextError(23, std::nullopt, 22)),
         true,
         {"Новый ключ не распознан: в ключе 22 символа,", "Файл не изменён."}},
        {RekeyKeyError(RekeyKey::Old, MissingKeyError(0)), true, {"Старый ключ не задан.", "Файл не изменён."}},
        {RekeyKeyError(RekeyKey::New, MissingKeyError(2)),
         true,
         {"Нового ключа нет: в тексте ключа всего 2 символа,", "Файл не изменён."}},
        {WeakNewKeyError(3),
         true,
         {"Новый ключ слабый", "только у 3 символов", "не принимается", "genkey", "Файл не изменён."}},
        {SameKeyError(), true, {"Новый ключ совпадает со старым", "один и тот же ключ RC4", "Файл не изменён."}},
        {TooShortToRekeyError("/data/db.mdb", 4096),
         true,
         {"«/data/db.mdb» короче 65 536 байт: в нём 4 096 байт", "не бывает короче", "Файл не изменён."}},
        {TooShortToRekeyError("/data/db.mdb", 0), true, {"«/data/db.mdb» пуст.", "Файл не изменён."}},
        {RunInProgressError("/data/db.mdb"),
         true,
         {"«/data/db.mdb» сейчас расшифрован", "Дождитесь", "Файл не изменён."}},
        {InterruptedRunError("/data/db.mdb", std::nullopt),
         true,
         {"«/data/db.mdb» лежит на диске расшифрованным", "kestravon-cli protect", "Файл не изменён."}},
        {InterruptedRunError("/data/db.mdb", RecoveryReport{HeadDirection::Protect, RecoveryOutcome::RolledBack}),
         false,
         {"Предыдущее шифрование", "возвращён в точности", "лежит на диске расшифрованным"}},
        {UnusableRunMarkerError("/data/db.mdb.kestravon-run", UnusableRunMarkerError::Reason::OtherFile),
         true,
         {"«/data/db.mdb.kestravon-run»", "для другого файла", "Метка оставлена", "Файл не изменён."}},
        {UnusableRunMarkerError("/data/db.mdb.kestravon-run", UnusableRunMarkerError::Reason::ForeignOwner),
         true,
         {"файл другого пользователя", "Файл не изменён.", "удалите её"}},
        {RunMarkerCreateError(FileError(FileOperation::Open, "/data/db.mdb.kestravon-run-unfinished", EROFS)),
         true,
         {"служебный файл метки", "только для чтения", "Файл не изменён."}},
        {RunMarkerRemoveError(FileError(FileOperation::Remove, "/data/db.mdb.kestravon-run", EIO)),
         false,
         {"снова зашифрован полностью", "только удалит метку и журнал"}},
        {ReplacedDatabaseError("/data/db.mdb", ReplacedDatabaseError::Reason::SymbolicLink),
         false,
         {"«/data/db.mdb»", "символическая ссылка", "Ничего не зашифровано", "«/data/db.mdb.kestravon-run»"}},
        {ReplacedDatabaseError("/data/db.mdb", ReplacedDatabaseError::Reason::NotOrdinaryFile),
         false,
         {"не обычный файл", "Ничего не зашифровано"}},
        {ReplacedDatabaseError("/data/db.mdb", ReplacedDatabaseError::Reason::AnotherOwner),
         false,
         {"файл другого пользователя", "Ничего не зашифровано", "удалите метку"}},
    };
    for (const auto& c : cases) {
        const std::string text = headCommandFailureText(c.failure, Language::Russian);
        for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
        EXPECT_EQ(contains(text, "Файл не изменён"), c.saysUnchanged) << text;
        expectEnglishCounterpart(c.failure, c.saysUnchanged);
        if (c.saysUnchanged) {
            EXPECT_EQ(c.failure.databaseState(), DatabaseState::Unchanged) << text;
        }
    }
}

TEST(FailureText, PathsShowTheirControlCharacters) {
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {"/data/db.mdb\n", "«/data/db.mdb<U+000A>» не найден"},
        {"/data/db.mdb\r\n", "«/data/db.mdb<U+000D><U+000A>»"},
        {"/data/\tdb\x7F.mdb", "«/data/<U+0009>db<U+007F>.mdb»"},
    };
    for (const auto& c : cases) {
        const std::string text = headCommandFailureText(MissingDatabaseError(c.path), Language::Russian);
        EXPECT_TRUE(contains(text, c.shown)) << text;
        EXPECT_EQ(text.find_first_of("\r\n\t\x7F"), std::string::npos) << text;
    }
    const std::string locked = headCommandFailureText(
        DatabaseFileError(FileError(FileOperation::Open, "/data/a\nb.mdb", EACCES)), Language::Russian);
    EXPECT_TRUE(contains(locked, "«/data/a<U+000A>b.mdb»")) << locked;
}

// English names the window's buttons as the window shows them, by their Russian captions.
TEST(FailureText, EnglishNamesTheWindowsButtonsByTheirCaptions) {
    const struct {
        const HeadCommandError& failure;
        std::string caption;
    } cases[] = {
        {NoDatabasePathError(), "the button \"открыть\" (open)"},
        {InterruptedRunError("/data/db.mdb", std::nullopt), "the window's button \"шифровать\" (protect)"},
        {WeakNewKeyError(3), "window's button \"сгенерировать\" (generate)"},
    };
    for (const auto& c : cases) {
        const std::string english = headCommandFailureText(c.failure, Language::English);
        EXPECT_TRUE(contains(english, c.caption)) << english;
    }
}

// Each journal that is not applied is told apart, with what the user can do, and the database unchanged.
TEST(FailureText, EveryJournalThatIsNotAppliedSaysWhy) {
    using Reason = UnusableJournalError::Reason;
    const struct {
        Reason reason;
        const char* says;
    } cases[] = {
        {RecordRefusal::Damaged, "повреждён"},
        {JournalRefusal::EarlierVersion, "прежней версией программы"},
        {RecordRefusal::NotOrdinaryFile, "не обычный файл"},
        {RecordRefusal::SymbolicLink, "символическая ссылка"},
        {RecordRefusal::ForeignOwner, "файл другого пользователя"},
        {RecordRefusal::OtherFile, "записан для другого файла"},
        {JournalRefusal::DoesNotFit, "длина файла не та"},
        {JournalRefusal::HeadChanged, "начало файла БД с тех пор изменено"},
    };
    for (const auto& c : cases) {
        const UnusableJournalError failure("/data/db.mdb.kestravon-journal", c.reason);
        const std::string text = headCommandFailureText(failure, Language::Russian);
        for (const char* part : {c.says, "«/data/db.mdb.kestravon-journal»", "Файл не изменён.", "удалите"}) {
            EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
        }
    }
}

TEST(FailureText, AFailedKeyGenerationSaysWhyAndThatTheKeyBoxIsUnchanged) {
    // ENOSYS must come out as its Russian reason, and the message speaks of the key in the box
    // instead of a database file, because generating a key involves no database.
    const std::string text = keyGenerationFailureText(RandomSourceError(ENOSYS));
    EXPECT_TRUE(contains(text, "Не удалось создать ключ")) << text;
    EXPECT_TRUE(contains(text, "операция не поддерживается системой")) << text;
    EXPECT_TRUE(contains(text, "Ключ в поле не изменён.")) << text;
}

}  // namespace
}  // namespace kestravon
