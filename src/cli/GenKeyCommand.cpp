// genkey: a new key, made as the window's key button makes it.
#include <cerrno>

#include "CommandDefinition.h"
#include "Console.h"
#include "platform/File.h"
#include "platform/Utf8.h"
#include "protect/FailureText.h"
#include "protect/KeyGeneration.h"
#include "protect/QuotedPath.h"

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
  1  ошибка: система не выдала случайные числа, или файл не удалось записать (тогда его нет)
  2  неверная командная строка
  3  ФАЙЛ уже существует; он не изменён
)";

std::string quoted(const std::string& path) { return quotedPath(path); }

ExitStatus refuseExisting(const std::string& path) {
    printError("Файл " + quoted(path) + " уже существует, а ключ записывается только в новый файл, чтобы не затереть "
               "другой ключ." + kNotWritten + "\n");
    return ExitStatus::Refused;
}

void writeKey(File& file, const std::string& line) {
    file.writeAt(0, std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    file.flush();
    file.close();
    flushFolderOf(file.path());
}

ExitStatus writeKeyFile(const std::string& path, const std::string& line) {
    if (pathKind(path) != PathKind::Missing) return refuseExisting(path);
    std::optional<File> file;
    try {
        file.emplace(File::createNew(path, kOwnerOnly));
    } catch (const FileError& failure) {
        if (failure.errorCode() == EEXIST) return refuseExisting(path);
        printError(fileErrorText(failure) + kNotWritten + "\n");
        return ExitStatus::Failure;
    }
    try {
        writeKey(*file, line);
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
    printOutput("Ключ записан в файл " + quoted(path) + "; читать его может только владелец.\n");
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
    printOutput(line);
    return ExitStatus::Success;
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
