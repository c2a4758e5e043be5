// genkey: a new key, made as the window's key button makes it.
#include <cerrno>
#include <cstdio>

#include "CommandDefinition.h"
#include "Console.h"
#include "platform/File.h"
#include "platform/Utf8.h"
#include "protect/FailureText.h"
#include "protect/KeyGeneration.h"

namespace kestravon::cli {
namespace {

constexpr unsigned kOwnerOnly = 0600;
const char* const kNotWritten = " Ключ не записан.";

const char* const kHelp = R"(Использование: kestravon-cli genkey [-o ФАЙЛ]

Создаёт новый ключ из 1 024 шестнадцатеричных цифр, как кнопка «сгенерировать», из
криптографического генератора случайных чисел системы. Без -o ключ выводится на
стандартный вывод, с -o записывается в новый ФАЙЛ, который может читать только владелец.
Сохраните ключ: без него зашифрованный файл не расшифровать.

Параметры:
  -o ФАЙЛ  записать ключ в новый ФАЙЛ (права 0600); существующий файл не заменяется
  --help   эта справка

Коды завершения:
  0  ключ создан
  1  ошибка: система не выдала случайные числа, или ключ не удалось записать в файл (тогда
     файла нет) или вывести на стандартный вывод целиком
  2  неверная командная строка
  3  ФАЙЛ уже существует; он не изменён
)";

std::string quoted(const std::string& path) { return "«" + path + "»"; }

ExitStatus refuseExisting(const std::string& path) {
    printError("Файл " + quoted(path) + " уже существует, а ключ записывается только в новый файл, чтобы не затереть "
               "другой ключ." + kNotWritten + "\n");
    return ExitStatus::Refused;
}

// Writes the key and gives the permission bits the file got (on Windows the folder's access rules apply,
// and there are none to give).
unsigned writeKey(File& file, const std::string& line) {
    file.writeAt(0, std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    file.flush();
#ifdef _WIN32
    const unsigned permissions = kOwnerOnly;
#else
    const unsigned permissions = file.permissions();
#endif
    file.close();
    flushFolderOf(file.path());
    return permissions;
}

std::string octal(unsigned permissions) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04o", permissions & 07777);
    return digits;
}

ExitStatus writeKeyFile(const std::string& path, const std::string& line) {
    if (nameTaken(path)) return refuseExisting(path);
    std::optional<File> file;
    try {
        file.emplace(File::createNew(path, kOwnerOnly));
    } catch (const FileError& failure) {
        if (failure.errorCode() == EEXIST) return refuseExisting(path);
        printError(fileErrorText(failure) + kNotWritten + "\n");
        return ExitStatus::Failure;
    }
    unsigned permissions = 0;
    try {
        permissions = writeKey(*file, line);
    } catch (const FileError& failure) {
        // Half a key in a file is worse than none: the user would keep it.
        file.reset();
        try {
            removeFile(path);
        } catch (const FileError&) {
            // Nothing more can be done about it; the message below says that no key was written.
        }
        printError(fileErrorText(failure) + kNotWritten + "\n");
        return ExitStatus::Failure;
    }
    if ((permissions & 077) != 0) {
        // FAT and exFAT give every file the same permissions, whatever the program asks for.
        printError("Файловая система не сохраняет права доступа: у файла " + quoted(path) + " права " +
                   octal(permissions) + " вместо 0600, и прочитать ключ могут и другие пользователи. Храните ключ "
                   "там, где права доступа соблюдаются, а этот файл удалите.\n");
        printReport("Ключ записан в файл " + quoted(path) + ".\n");
        return ExitStatus::Success;
    }
    printReport("Ключ записан в файл " + quoted(path) + "; читать его может только владелец.\n");
    return ExitStatus::Success;
}

// Without -o the key is the output itself: one that did not reach its reader in full must not be used.
ExitStatus printKey(const std::string& line) {
    try {
        printOutput(line);
        finishOutput();
    } catch (const StandardOutputError& failure) {
        printError("Ключ не выведен: стандартный вывод недоступен (" + systemReasonText(failure.errorCode()) +
                   "). Этот ключ нигде не сохранён; не используйте то, что успело попасть в вывод.\n");
        return ExitStatus::Failure;
    }
    return ExitStatus::Success;
}

ExitStatus runGenKey(const Arguments& arguments) {
    std::string line;
    try {
        SystemRandomSource random;
        line = toUtf8(GenerateKeyText(random)) + "\n";
    } catch (const RandomSourceError& failure) {
        printError("Не удалось создать ключ: система не выдала случайные числа (" +
                   systemReasonText(failure.errorCode()) + ").\n");
        return ExitStatus::Failure;
    }
    if (const auto path = arguments.value("-o")) return writeKeyFile(*path, line);
    return printKey(line);
}

}  // namespace

CommandDefinition genKeyCommand() {
    return {.name = "genkey",
            .summary = "создать новый ключ",
            .help = kHelp,
            .options = {{"-o", true}},
            .operands = {},
            .run = runGenKey};
}

}  // namespace kestravon::cli
