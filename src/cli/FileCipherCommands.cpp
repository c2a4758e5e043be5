// encrypt-file and decrypt-file: a whole file ciphered into another one (or in its own place), raw or as
// Base64 text, as clsRC4's file operations cipher it.
#include <optional>

#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "FileCipherFailure.h"
#include "KeySource.h"
#include "ProgressBar.h"
#include "cipher/FileCiphering.h"
#include "platform/Utf8.h"
#include "protect/DerivedKey.h"
#include "protect/QuotedText.h"

namespace kestravon::cli {
namespace {

const char* const kExitStatuses = R"(
Коды завершения:
  0  готово: ВЫХОДНОЙ_ФАЙЛ записан целиком
  1  ошибка: входной файл не найден или пуст, ключ не распознан, ВЫХОДНОЙ_ФАЙЛ — не обычный
     файл (папка, устройство, канал, сокет: такие не заменяются), или файл не удалось
     прочитать или записать (сообщение называет причину); ВЫХОДНОЙ_ФАЙЛ тогда не изменён
  2  неверная командная строка
  3  ВЫХОДНОЙ_ФАЙЛ уже существует, а --overwrite не указан; он не изменён
)";

std::string helpFor(const std::string& name, const std::string& what, const std::string& base64) {
    return "Использование: kestravon-cli " + name +
           " (--key-file ФАЙЛ | --key-store ИМЯ) [--base64] [--overwrite] ВХОДНОЙ_ФАЙЛ ВЫХОДНОЙ_ФАЙЛ\n\n" + what +
           "\nВЫХОДНОЙ_ФАЙЛ записывается во временный файл рядом и заменяет прежний только целиком,\n"
           "с его владельцем и правами доступа; он может совпадать с ВХОДНЫМ_ФАЙЛОМ (при --overwrite).\n"
           "Пока временный файл пишется, читать его может только владелец; после сбоя или прерывания\n"
           "его удаляет эта или следующая команда. Для большого файла на терминале показывается ход работы\n"
           "(кроме -q).\n\n"
           "Параметры:\n"
           + kKeySourceHelp +
           "  --base64         " + base64 + "\n"
           "  --overwrite      заменить существующий ВЫХОДНОЙ_ФАЙЛ\n"
           "  --help           эта справка\n" + kExitStatuses;
}

// Windows names a file with units that UTF-8 cannot always hold (half of a surrogate pair), and such a
// name would reach the file layer as another one; only UTF-8 names are taken.
void requireUtf8Path(const std::string& path) {
    if (firstMalformedUtf8Byte(path)) {
        throw UsageError("путь " + quotedText(path) + " не в кодировке UTF-8, а шифр принимает только такие пути");
    }
}

// A bar for a large input on a terminal, drawn from the first block on.
class ProgressShown {
public:
    explicit ProgressShown(CipherDirection direction)
        : label_(direction == CipherDirection::Encipher ? "Шифрование" : "Расшифровка") {}

    void update(std::uint64_t inputBytesDone, std::uint64_t inputLength) {
        if (!bar_ && wantsProgressBar(inputLength)) bar_.emplace(label_, inputLength);
        if (bar_) bar_->update(inputBytesDone);
    }
    void finish() {
        if (bar_) bar_->finish();
    }

private:
    const char* label_;
    std::optional<ProgressBar> bar_;
};

ExitStatus runFileCipher(CipherDirection direction, const Arguments& arguments) {
    const FileCipherJob job{.direction = direction,
                            .inFile = arguments.operands()[0],
                            .outFile = arguments.operands()[1],
                            .base64 = arguments.has("--base64"),
                            .overwrite = arguments.has("--overwrite")};
    requireUtf8Path(job.inFile);
    requireUtf8Path(job.outFile);
    const SecretText keyText = readCommandKey(arguments);
    ProgressShown progress(direction);
    try {
        cipherFile(job, DerivedKey(keyText.view()).keystream(),
                   [&](std::uint64_t done, std::uint64_t length) { progress.update(done, length); });
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    } catch (const FileCipherError& failure) {
        return reportFileCipherFailure(job, failure);
    }
    progress.finish();
    printReport("Готово\n");
    return ExitStatus::Success;
}

ExitStatus runEncryptFile(const Arguments& arguments) { return runFileCipher(CipherDirection::Encipher, arguments); }

ExitStatus runDecryptFile(const Arguments& arguments) { return runFileCipher(CipherDirection::Decipher, arguments); }

struct FileCipherText {
    const char* name;
    const char* summary;
    const char* description;
    const char* base64Option;
};

std::vector<OptionSpec> fileCipherOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    options.insert(options.end(), {{"--base64", false}, {"--overwrite", false}});
    return options;
}

CommandDefinition fileCipherCommand(const FileCipherText& text, ExitStatus (*run)(const Arguments&)) {
    return {.name = text.name,
            .summary = text.summary,
            .help = helpFor(text.name, text.description, text.base64Option),
            .options = fileCipherOptions(),
            .operands = {"ВХОДНОЙ_ФАЙЛ", "ВЫХОДНОЙ_ФАЙЛ"},
            .run = run};
}

}  // namespace

CommandDefinition encryptFileCommand() {
    return fileCipherCommand(
        {.name = "encrypt-file",
         .summary = "зашифровать файл целиком в новый файл",
         .description = "Зашифровывает ВХОДНОЙ_ФАЙЛ целиком алгоритмом RC4 и записывает результат в\n"
                        "ВЫХОДНОЙ_ФАЙЛ: байты или, с --base64, текст Base64 (строки по 76 символов через CR LF).\n",
         .base64Option = "записать результат текстом Base64"},
        runEncryptFile);
}

CommandDefinition decryptFileCommand() {
    return fileCipherCommand(
        {.name = "decrypt-file",
         .summary = "расшифровать файл целиком в новый файл",
         .description = "Расшифровывает ВХОДНОЙ_ФАЙЛ (байты или, с --base64, текст Base64), зашифрованный\n"
                        "командой encrypt-file тем же ключом, и записывает результат в ВЫХОДНОЙ_ФАЙЛ.\n",
         .base64Option = "входной файл — текст Base64"},
        runDecryptFile);
}

}  // namespace kestravon::cli
