// encrypt-file and decrypt-file: a whole file ciphered into another one (or in its own place), raw or as
// Base64 text, as clsRC4's file operations cipher it.
#include <optional>

#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "FileCipherFailure.h"
#include "KeySource.h"
#include "ProgressBar.h"
#include "ToolLanguage.h"
#include "cipher/FileCiphering.h"
#include "platform/Utf8.h"
#include "protect/DerivedKey.h"
#include "protect/QuotedText.h"

namespace kestravon::cli {
namespace {

constexpr Phrase kExitStatuses{R"(
Коды завершения:
  0  готово: ВЫХОДНОЙ_ФАЙЛ записан целиком
  1  ошибка: входной файл не найден или пуст, ключ не распознан, ВЫХОДНОЙ_ФАЙЛ — не обычный
     файл (папка, устройство, канал, сокет: такие не заменяются), или файл не удалось
     прочитать или записать (сообщение называет причину); ВЫХОДНОЙ_ФАЙЛ тогда не изменён
  2  неверная командная строка
  3  ВЫХОДНОЙ_ФАЙЛ уже существует, а --overwrite не указан; он не изменён
)",
                               R"(
Exit statuses:
  0  done: OUTPUT is written whole
  1  failure: the input file is not found or empty, the key is not recognised, OUTPUT is not
     an ordinary file (a folder, a device, a pipe, a socket: such are not replaced), or a file
     could not be read or written (the message names the reason); OUTPUT is then unchanged
  2  a wrong command line
  3  OUTPUT exists already, and --overwrite is not given; it is unchanged
)"};

constexpr Phrase kUsage{
    "Использование: kestravon-cli {} (--key-file ФАЙЛ | --key-store ИМЯ) [--base64] [--overwrite] "
    "ВХОДНОЙ_ФАЙЛ ВЫХОДНОЙ_ФАЙЛ\n\n",
    "Usage: kestravon-cli {} (--key-file FILE | --key-store LABEL) [--base64] [--overwrite] "
    "INPUT OUTPUT\n\n"};

constexpr Phrase kOutputHelp{
    "\nВЫХОДНОЙ_ФАЙЛ записывается во временный файл рядом и заменяет прежний только целиком,\n"
    "с его владельцем и правами доступа; он может совпадать с ВХОДНЫМ_ФАЙЛОМ (при --overwrite).\n"
    "Пока временный файл пишется, читать его может только владелец; после сбоя или прерывания\n"
    "его удаляет эта или следующая команда. Для большого файла на терминале показывается ход работы\n"
    "(кроме -q).\n\n"
    "Параметры:\n",
    "\nOUTPUT is written to a temporary file beside it and replaces the former one only whole,\n"
    "with its owner and permissions; it may be INPUT itself (with --overwrite). While the\n"
    "temporary file is written only its owner may read it; after a crash or an interruption\n"
    "this command or the next one removes it. For a large file a terminal shows the progress\n"
    "(but with -q).\n\n"
    "Options:\n"};

constexpr Phrase kOtherOptions{
    "  --overwrite      заменить существующий ВЫХОДНОЙ_ФАЙЛ\n"
    "  --help           эта справка\n",
    "  --overwrite        replace an existing OUTPUT\n"
    "  --help             this help\n"};

std::string helpFor(const std::string& name, const Phrase& what, const Phrase& base64) {
    return say(kUsage, {name}) + say(what) + say(kOutputHelp) + say(kKeySourceHelp) +
           say({"  --base64         ", "  --base64           "}) + say(base64) + "\n" + say(kOtherOptions) +
           say(kExitStatuses);
}

// Windows names a file with units that UTF-8 cannot always hold (half of a surrogate pair), and such a
// name would reach the file layer as another one; only UTF-8 names are taken.
void requireUtf8Path(const std::string& path) {
    if (firstMalformedUtf8Byte(path)) {
        throw UsageError(say({"путь {} не в кодировке UTF-8, а шифр принимает только такие пути",
                              "the path {} is not UTF-8, and the cipher takes such paths only"},
                             {quotedText(path)}));
    }
}

// A bar for a large input on a terminal, drawn from the first block on.
class ProgressShown {
public:
    explicit ProgressShown(CipherDirection direction)
        : label_(direction == CipherDirection::Encipher ? say({"Шифрование", "Encrypting"})
                                                        : say({"Расшифровка", "Decrypting"})) {}

    void update(std::uint64_t inputBytesDone, std::uint64_t inputLength) {
        if (!bar_ && wantsProgressBar(inputLength)) bar_.emplace(label_, inputLength);
        if (bar_) bar_->update(inputBytesDone);
    }
    void finish() {
        if (bar_) bar_->finish();
    }

private:
    std::string label_;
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
    printReport(say({"Готово\n", "Done\n"}));
    return ExitStatus::Success;
}

ExitStatus runEncryptFile(const Arguments& arguments) { return runFileCipher(CipherDirection::Encipher, arguments); }

ExitStatus runDecryptFile(const Arguments& arguments) { return runFileCipher(CipherDirection::Decipher, arguments); }

struct FileCipherText {
    const char* name;
    Phrase summary;
    Phrase description;
    Phrase base64Option;
};

constexpr Phrase kInputOperand{"ВХОДНОЙ_ФАЙЛ", "INPUT"};
constexpr Phrase kOutputOperand{"ВЫХОДНОЙ_ФАЙЛ", "OUTPUT"};

std::vector<OptionSpec> fileCipherOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    options.insert(options.end(), {{"--base64", false}, {"--overwrite", false}});
    return options;
}

CommandDefinition fileCipherCommand(const FileCipherText& text, ExitStatus (*run)(const Arguments&)) {
    return {.name = text.name,
            .summary = say(text.summary),
            .help = helpFor(text.name, text.description, text.base64Option),
            .options = fileCipherOptions(),
            .operands = {say(kInputOperand), say(kOutputOperand)},
            .run = run};
}

}  // namespace

CommandDefinition encryptFileCommand() {
    return fileCipherCommand(
        {.name = "encrypt-file",
         .summary = {"зашифровать файл целиком в новый файл", "encrypt a whole file into a new file"},
         .description = {"Зашифровывает ВХОДНОЙ_ФАЙЛ целиком алгоритмом RC4 и записывает результат в\n"
                         "ВЫХОДНОЙ_ФАЙЛ: байты или, с --base64, текст Base64 (строки по 76 символов через CR LF).\n",
                         "Encrypts the whole INPUT with RC4 and writes the result to OUTPUT: bytes or, with\n"
                         "--base64, Base64 text (lines of 76 characters with CR LF).\n"},
         .base64Option = {"записать результат текстом Base64", "write the result as Base64 text"}},
        runEncryptFile);
}

CommandDefinition decryptFileCommand() {
    return fileCipherCommand(
        {.name = "decrypt-file",
         .summary = {"расшифровать файл целиком в новый файл", "decrypt a whole file into a new file"},
         .description = {"Расшифровывает ВХОДНОЙ_ФАЙЛ (байты или, с --base64, текст Base64), зашифрованный\n"
                         "командой encrypt-file тем же ключом, и записывает результат в ВЫХОДНОЙ_ФАЙЛ.\n",
                         "Decrypts INPUT (bytes or, with --base64, Base64 text) that the command encrypt-file\n"
                         "encrypted with the same key, and writes the result to OUTPUT.\n"},
         .base64Option = {"входной файл — текст Base64", "the input file is Base64 text"}},
        runDecryptFile);
}

}  // namespace kestravon::cli
