#include "protect/FailureText.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "protect/HeadCommandError.h"
#include "protect/HexKeyToString.h"
#include "protect/MissingKey.h"
#include "protect/RekeyError.h"

namespace kestravon {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FailureText, EveryFailureOfAHeadCommandSaysWhatAndWhetherTheFileChanged) {
    const FileError openFailure(FileOperation::Open, "/data/db.mdb", EACCES);
    const struct {
        const std::exception& failure;
        std::vector<std::string> parts;
    } cases[] = {
        {KeyTextError(5, u' ', 1024), {"позиции 5", "пробел", "Файл не изменён."}},
        {KeyTextError(7, u'\n', 1025), {"позиции 7", "перевод строки"}},
        {KeyTextError(3, u'Ж', 1024), {"«Ж»"}},
        {KeyTextError(1031, std::nullopt, 1030), {"в ключе 1 030 символов", "позиция 1031"}},
        {KeyTextError(23, std::nullopt, 22), {"в ключе 22 символа,"}},
        {MissingKeyError(0), {"Ключ не задан.", "1 024 шестнадцатеричные цифры", "Файл не изменён."}},
        {MissingKeyError(1), {"Ключа нет: в тексте ключа всего 1 символ,", "Файл не изменён."}},
        {MissingKeyError(2), {"всего 2 символа,"}},
        {NoDatabasePathError(), {"Не указан путь"}},
        {MissingDatabaseError("/data/db.mdb"), {"«/data/db.mdb» не найден", "Файл не изменён."}},
        {openFailure, {"Не удалось открыть файл «/data/db.mdb»", "нет прав доступа", "Файл не изменён."}},
        {HeadWriteError(FileError(FileOperation::Write, "/data/db.mdb", ENOSPC), true),
         {"Не удалось записать файл", "нет свободного места", "восстановлено", "Файл не изменён."}},
        {HeadWriteError(FileError(FileOperation::Flush, "/data/db.mdb", EIO), false),
         {"ошибка ввода-вывода", "могут быть повреждены", "резервной копии"}},
        {DatabaseInUseError("/data/db.ldb"), {"файл блокировки Access «/data/db.ldb»", "Файл не изменён."}},
        {DatabaseLockedError("/data/db.mdb"), {"«/data/db.mdb»", "заблокирован", "Файл не изменён."}},
        {UnusableJournalError("/data/db.mdb.kestravon-journal", UnusableJournalError::Reason::Damaged),
         {"«/data/db.mdb.kestravon-journal»", "повреждён", "Файл не изменён.", "удалите служебный файл"}},
        {UnusableJournalError("/data/db.mdb.kestravon-journal", UnusableJournalError::Reason::DoesNotFit),
         {"не подходит к файлу БД", "Файл не изменён."}},
        {JournalCreateError(FileError(FileOperation::Open, "/data/db.mdb.kestravon-journal-unfinished", EROFS)),
         {"служебный файл журнала", "только для чтения", "Файл не изменён."}},
        {RecoveryError(FileError(FileOperation::Write, "/data/db.mdb", EIO)),
         {"после прерванной команды", "могут быть повреждены", "попробует ещё раз"}},
        {JournalRemoveError(FileError(FileOperation::Remove, "/data/j", EIO), HeadDirection::Unprotect,
                            JournalRemoveError::Settled::Completed),
         {"расшифрован полностью", "«/data/j»", "только удалит журнал"}},
        {JournalRemoveError(FileError(FileOperation::Remove, "/data/j", EIO), HeadDirection::Protect,
                            JournalRemoveError::Settled::Original),
         {"каким был до команды"}},
        {MissingDatabaseError("/data/db.mdb", "/data/db.mdb.kestravon-journal"),
         {"«/data/db.mdb» не найден", "«/data/db.mdb.kestravon-journal»", "исходное начало файла БД", "верните его"}},
        {FileError(FileOperation::List, "/data", EIO), {"содержимое папки «/data»", "ошибка ввода-вывода"}},
        {FileError(FileOperation::Inspect, "/data/db.mdb", EIO), {"сведения о файле «/data/db.mdb»"}},
        {JournalRemoveError(FileError(FileOperation::Remove, "/data/j", EIO), HeadDirection::Rekey,
                            JournalRemoveError::Settled::Completed),
         {"Ключ сменён полностью", "зашифрован новым ключом", "только удалит журнал"}},
        {JournalRemoveError(FileError(FileOperation::Remove, "/data/j", EIO), HeadDirection::Rekey,
                            JournalRemoveError::Settled::Original),
         {"каким был до команды (зашифрован старым ключом)"}},
        {RekeyKeyError(RekeyKey::Old, KeyTextError(5, u' ', 1024)),
         {"Старый ключ не распознан: в позиции 5 стоит пробел", "Файл не изменён."}},
        {RekeyKeyError(RekeyKey::New, KeyTextError(23, std::nullopt, 22)),
         {"Новый ключ не распознан: в ключе 22 символа,", "Файл не изменён."}},
        {RekeyKeyError(RekeyKey::Old, MissingKeyError(0)), {"Старый ключ не задан.", "Файл не изменён."}},
        {RekeyKeyError(RekeyKey::New, MissingKeyError(2)),
         {"Нового ключа нет: в тексте ключа всего 2 символа,", "Файл не изменён."}},
        {WeakNewKeyError(3),
         {"Новый ключ слабый", "только у 3 символов", "не принимается", "genkey", "Файл не изменён."}},
        {SameKeyError(), {"Новый ключ совпадает со старым", "один и тот же ключ RC4", "Файл не изменён."}},
        {TooShortToRekeyError("/data/db.mdb", 4096),
         {"«/data/db.mdb» короче 65 536 байт: в нём 4 096 байт", "не бывает короче", "Файл не изменён."}},
        {TooShortToRekeyError("/data/db.mdb", 0), {"«/data/db.mdb» пуст.", "Файл не изменён."}},
        {RunInProgressError("/data/db.mdb"), {"«/data/db.mdb» сейчас расшифрован", "Дождитесь", "Файл не изменён."}},
        {InterruptedRunError("/data/db.mdb", std::nullopt),
         {"«/data/db.mdb» лежит на диске расшифрованным", "kestravon-cli protect", "Файл не изменён."}},
        {InterruptedRunError("/data/db.mdb", RecoveryReport{HeadDirection::Protect, RecoveryOutcome::RolledBack}),
         {"Предыдущее шифрование", "возвращён в точности", "лежит на диске расшифрованным"}},
        {UnusableRunMarkerError("/data/db.mdb.kestravon-run", UnusableRunMarkerError::Reason::OtherFile),
         {"«/data/db.mdb.kestravon-run»", "для другого файла", "Метка оставлена", "Файл не изменён."}},
        {UnusableRunMarkerError("/data/db.mdb.kestravon-run", UnusableRunMarkerError::Reason::ForeignOwner),
         {"файл другого пользователя", "Файл не изменён.", "удалите её"}},
        {RunMarkerCreateError(FileError(FileOperation::Open, "/data/db.mdb.kestravon-run-unfinished", EROFS)),
         {"служебный файл метки", "только для чтения", "Файл не изменён."}},
        {RunMarkerRemoveError(FileError(FileOperation::Remove, "/data/db.mdb.kestravon-run", EIO)),
         {"снова зашифрован полностью", "только удалит метку и журнал"}},
    };
    for (const auto& c : cases) {
        const std::string text = headCommandFailureText(c.failure);
        for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
    }
    for (const std::size_t changed : {12, 18, 19, 20, 24, 25, 36, 40}) {
        EXPECT_FALSE(contains(headCommandFailureText(cases[changed].failure), "Файл не изменён")) << changed;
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
        const std::string text = headCommandFailureText(MissingDatabaseError(c.path));
        EXPECT_TRUE(contains(text, c.shown)) << text;
        EXPECT_EQ(text.find_first_of("\r\n\t\x7F"), std::string::npos) << text;
    }
    const std::string locked = headCommandFailureText(FileError(FileOperation::Open, "/data/a\nb.mdb", EACCES));
    EXPECT_TRUE(contains(locked, "«/data/a<U+000A>b.mdb»")) << locked;
}

bool hasLatinLetters(const std::string& text) {
    return text.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
}

// The system's English words never stand inside a Russian message, whatever number the system gives.
TEST(FailureText, EverySystemErrorHasARussianReason) {
    for (int code = 0; code < 256; ++code) EXPECT_FALSE(hasLatinLetters(systemReasonText(code))) << code;
    // What the file layer and the console meet (on Windows through the translation of Win32 codes) is named.
    const int met[] = {ENOENT,  ENOTDIR, EISDIR, EINVAL, EACCES, EPERM,  EROFS,     ENOSPC, EFBIG,  EIO,
                       EBUSY,   ETXTBSY, ENAMETOOLONG, ELOOP, EMFILE, ENFILE, EEXIST, EXDEV,  ENOTEMPTY,
                       EMLINK,  EINTR,   EAGAIN, EBADF,  EPIPE,  ENOSYS, ENOTSUP,   ENXIO,  ENODEV, ESPIPE,
                       ENOTTY,  ENOMEM,  EFAULT, EOVERFLOW, ENOLCK, EDEADLK, EILSEQ, ETIMEDOUT, ENOTCONN,
                       ECONNRESET, ENOBUFS,
#ifndef _WIN32
                       EDQUOT,  ESTALE,  EOPNOTSUPP, EHOSTDOWN, ENOMEDIUM, EREMOTEIO, EUCLEAN,
#endif
    };
    for (const int code : met) EXPECT_FALSE(contains(systemReasonText(code), "номер")) << code;
}

// Each journal that is not applied is told apart, with what the user can do, and the database unchanged.
TEST(FailureText, EveryJournalThatIsNotAppliedSaysWhy) {
    using Reason = UnusableJournalError::Reason;
    const struct {
        Reason reason;
        const char* says;
    } cases[] = {
        {Reason::Damaged, "повреждён"},
        {Reason::EarlierVersion, "прежней версией программы"},
        {Reason::NotOrdinaryFile, "не обычный файл"},
        {Reason::SymbolicLink, "символическая ссылка"},
        {Reason::ForeignOwner, "файл другого пользователя"},
        {Reason::OtherFile, "записан для другого файла"},
        {Reason::DoesNotFit, "длина файла не та"},
        {Reason::HeadChanged, "начало файла БД с тех пор изменено"},
    };
    for (const auto& c : cases) {
        const UnusableJournalError failure("/data/db.mdb.kestravon-journal", c.reason);
        const std::string text = headCommandFailureText(failure);
        for (const char* part : {c.says, "«/data/db.mdb.kestravon-journal»", "Файл не изменён.", "удалите"}) {
            EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
        }
    }
}

TEST(FailureText, AFailedKeyGenerationSaysWhyAndThatTheKeyBoxIsUnchanged) {
    const std::string text = keyGenerationFailureText(RandomSourceError(ENOSYS));
    EXPECT_TRUE(contains(text, "Не удалось создать ключ")) << text;
    EXPECT_TRUE(contains(text, "операция не поддерживается системой")) << text;
    EXPECT_TRUE(contains(text, "Ключ в поле не изменён.")) << text;
}

}  // namespace
}  // namespace kestravon
