// encrypt-file and decrypt-file: a whole file ciphered into another one (or in its own place), raw or as
// Base64 text, as clsRC4's file operations cipher it.
#include <optional>
#include <string_view>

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
     прочитать или записать (сообщение называет причину); ВЫХОДНОЙ_ФАЙЛ тогда не изменён,
     а выведенное до сбоя на стандартный вывод — лишь начало результата, и его не вернуть
  2  неверная командная строка, в том числе ключ и ВХОДНОЙ_ФАЙЛ оба со стандартного ввода
  3  ВЫХОДНОЙ_ФАЙЛ уже существует, а --overwrite не указан; он не изменён; или байты
     результата пошли бы на терминал без --yes
)";

// "-" in place of a file.
constexpr std::string_view kStandardStream = "-";

std::string helpFor(const std::string& name, const std::string& what, const std::string& base64) {
    return "Использование: kestravon-cli " + name +
           " (--key-file ФАЙЛ | --key-store ИМЯ) [--base64] [--overwrite] [--yes] ВХОДНОЙ_ФАЙЛ ВЫХОДНОЙ_ФАЙЛ\n\n" +
           what +
           "\nВЫХОДНОЙ_ФАЙЛ записывается во временный файл рядом и заменяет прежний только целиком,\n"
           "с его владельцем и правами доступа; он может совпадать с ВХОДНЫМ_ФАЙЛОМ (при --overwrite).\n"
           "Пока временный файл пишется, читать его может только владелец; после сбоя или прерывания\n"
           "его удаляет эта или следующая команда. Для большого файла на терминале показывается ход работы\n"
           "(кроме -q).\n\n"
           "«-» вместо ВХОДНОГО_ФАЙЛА — стандартный ввод, вместо ВЫХОДНОГО_ФАЙЛА — стандартный вывод; они\n"
           "читаются и пишутся блоками, и результат байт в байт тот же, что с файлами. Выведенное на\n"
           "стандартный вывод (канал, терминал) уже не вернуть: после сбоя там остаётся лишь начало\n"
           "результата. Ключ не может идти со стандартного ввода, когда с него читается ВХОДНОЙ_ФАЙЛ. Байты\n"
           "результата (не Base64) выводятся на терминал только с --yes. Для стандартного ввода ход работы не\n"
           "показывается, как и когда результат идёт на терминал; «Готово» не выводится, когда результат идёт\n"
           "на стандартный вывод.\n\n"
           "Параметры:\n"
           + kKeySourceHelp +
           "  --base64         " + base64 + "\n"
           "  --overwrite      заменить существующий ВЫХОДНОЙ_ФАЙЛ\n"
           "  --yes            вывести байты результата, даже когда стандартный вывод — терминал\n"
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

// Both cannot be read from the one stream.
void refuseKeyAndInputFromStandardInput(const FileCipherJob& job, const Arguments& arguments) {
    if (job.inputIsStandardInput && arguments.value(kKeyOptions.file) == kStandardInputName) {
        throw UsageError(std::string("ключ и ВХОДНОЙ_ФАЙЛ не могут оба идти со стандартного ввода: возьмите ключ из "
                                     "файла (") + kKeyOptions.file + " ФАЙЛ) или из хранилища (" + kKeyOptions.store +
                         " ИМЯ)");
    }
}

// Bytes that are no text garble a terminal and may change its settings.
bool rawBytesToTerminal(const FileCipherJob& job) {
    const bool raw = job.direction == CipherDirection::Decipher || !job.base64;
    return job.outputIsStandardOutput && raw && outputIsTerminal();
}

std::string rawBytesToTerminalText(const FileCipherJob& job) {
    return std::string("Результат — байты, а не текст, а стандартный вывод — терминал: на экране они бессмысленны и "
                       "могут испортить его настройки. Направьте вывод в файл или в программу (> ФАЙЛ, | ПРОГРАММА)") +
           (job.direction == CipherDirection::Encipher ? ", добавьте --base64," : "") +
           " или добавьте --yes, чтобы всё же вывести их на терминал. Команда не выполнялась.\n";
}

const char* const kNoStandardOutputText =
    "Программа запущена без стандартного вывода: результату некуда идти. Команда не выполнялась.\n";

ExitStatus runFileCipher(CipherDirection direction, const Arguments& arguments) {
    const std::string& inFile = arguments.operands()[0];
    const std::string& outFile = arguments.operands()[1];
    const FileCipherJob job{.direction = direction,
                            .inFile = inFile,
                            .outFile = outFile,
                            .base64 = arguments.has("--base64"),
                            .overwrite = arguments.has("--overwrite"),
                            .inputIsStandardInput = inFile == kStandardStream,
                            .outputIsStandardOutput = outFile == kStandardStream};
    requireUtf8Path(job.inFile);
    requireUtf8Path(job.outFile);
    refuseKeyAndInputFromStandardInput(job, arguments);
    if (job.outputIsStandardOutput && startedWithoutOutput()) {
        printError(kNoStandardOutputText);
        return ExitStatus::Failure;
    }
    if (rawBytesToTerminal(job) && !arguments.has("--yes")) {
        printError(rawBytesToTerminalText(job));
        return ExitStatus::Refused;
    }
    const SecretText keyText = readCommandKey(arguments);
    // A bar on the terminal that shows the result would break its lines.
    const bool showProgress = !(job.outputIsStandardOutput && outputIsTerminal());
    ProgressShown progress(direction);
    try {
        cipherFile(job, DerivedKey(keyText.view()).keystream(), [&](std::uint64_t done, std::uint64_t length) {
            if (showProgress) progress.update(done, length);
        });
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    } catch (const FileCipherError& failure) {
        return reportFileCipherFailure(job, failure);
    }
    progress.finish();
    if (!job.outputIsStandardOutput) printReport("Готово\n");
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
    options.insert(options.end(), {{"--base64", false}, {"--overwrite", false}, {"--yes", false}});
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
