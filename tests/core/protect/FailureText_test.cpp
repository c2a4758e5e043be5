#include "protect/FailureText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "protect/HeadCommand.h"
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
    };
    for (const auto& c : cases) {
        const std::string text = headCommandFailureText(c.failure);
        for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text << "\nlacks: " << part;
    }
    EXPECT_FALSE(contains(headCommandFailureText(cases[8].failure), "Файл не изменён"));
}

TEST(FailureText, AFailedKeyGenerationSaysWhyAndThatTheKeyBoxIsUnchanged) {
    const std::string text = keyGenerationFailureText(RandomSourceError(ENOSYS));
    EXPECT_TRUE(contains(text, "Не удалось создать ключ")) << text;
    EXPECT_TRUE(contains(text, std::strerror(ENOSYS))) << text;
    EXPECT_TRUE(contains(text, "Ключ в поле не изменён.")) << text;
}

}  // namespace
}  // namespace kestravon
