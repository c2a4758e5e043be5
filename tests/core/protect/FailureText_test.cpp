#include "protect/FailureText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "protect/HeadCommandError.h"
#include "protect/HexKeyToString.h"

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
        {KeyTextError(1031, std::nullopt, 1030), {"из 1030 символов", "позиция 1031"}},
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
    };
    for (const auto& c : cases) {
        const std::string text = headCommandFailureText(c.failure);
        for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
    }
    for (const std::size_t changed : {8, 14, 15, 16}) {
        EXPECT_FALSE(contains(headCommandFailureText(cases[changed].failure), "Файл не изменён")) << changed;
    }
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
    EXPECT_TRUE(contains(text, std::strerror(ENOSYS))) << text;
    EXPECT_TRUE(contains(text, "Ключ в поле не изменён.")) << text;
}

}  // namespace
}  // namespace kestravon
