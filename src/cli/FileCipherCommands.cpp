// encrypt-file and decrypt-file: a whole file ciphered into another one (or in its own place) with
// clsRC4's file operations, raw or as Base64 text.
#include <optional>

#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "FileCipher.h"
#include "FileCipherFailure.h"
#include "KeySource.h"
#include "ProgressBar.h"
#include "platform/File.h"
#include "platform/Utf8.h"
#include "protect/HexKeyToString.h"
#include "protect/QuotedPath.h"

namespace kestravon::cli {
namespace {


// Both commands share this text through helpFor, so it has to stay true for either direction.
// Statuses 0, 1 and 3 are the ones runFileCipher returns, and 2 belongs to a UsageError. Status 4
// is missing because neither command finishes an interrupted one in its own place.
const char* const kExitStatuses = R"(
Коды завершения:
  0  готово: ВЫХОДНОЙ_ФАЙЛ записан целиком
  1  ошибка: входной файл не найден или пуст, ключ не распознан, ВЫХОДНОЙ_ФАЙЛ — не обычный
     файл (папка, устройство, канал, сокет: такие не заменяются), или файл не удалось
     прочитать или записать (сообщение называет причину); ВЫХОДНОЙ_ФАЙЛ тогда не изменён
  2  неверная командная строка
  3  ВЫХОДНОЙ_ФАЙЛ уже существует, а --overwrite не указан; он не изменён
)";

std::string quoted(const std::string& path) { return quotedPath(path); }

// Joins the shared help around the three texts in which the commands differ. what has to end with
// its own line break: the one that follows it here then makes the blank line before the next
// paragraph. kKeySourceHelp likewise has to end its last line, because the --base64 line is
// appended directly to it.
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

// A 16-bit path is all the cipher takes, and only UTF-8 reaches it unchanged.
void requireUtf8Path(const std::string& path) {
    // runFileCipher makes this check before it asks for the key, so nobody types a key for a path
    // that cannot be used.
    if (firstMalformedUtf8Byte(path)) {
        throw UsageError("путь " + quoted(path) + " не в кодировке UTF-8, а шифр принимает только такие пути");
    }
}

// Why the files cannot be ciphered as asked, before anything is read.
std::optional<ExitStatus> refusal(const FileCipherRequest& request) {
    // An empty result means that there is no regular file to measure. pathKind is asked only then,
    // to tell a missing file from a folder or device in the message.
    const auto inputLength = fileLength(request.inFile);
    if (!inputLength) {
        printError("Входной файл " + quoted(request.inFile) + (pathKind(request.inFile) == PathKind::Missing
                                                                  ? " не найден.\n"
                                                                  : " — не обычный файл.\n"));
        return ExitStatus::Failure;
    }
    // The cipher has an error of its own for an empty input, which still matters when the file is
    // emptied after this check.
    if (*inputLength == 0) {
        printError("Входной файл " + quoted(request.inFile) + " пуст: шифровать нечего.\n");
        return ExitStatus::Failure;
    }
    // The kind of output is checked before --overwrite is looked at, so the option cannot waive
    // it. An output of /dev/null, for instance, ends with Failure whether or not --overwrite is
    // given, and never with Refused.
    const PathKind output = pathKind(request.outFile);
    if (output == PathKind::Folder) {
        printError(quoted(request.outFile) + " — папка, а не файл.\n");
        return ExitStatus::Failure;
    }
    if (output == PathKind::Special) {
        printError(quoted(request.outFile) +
                   " — не обычный файл, а устройство, канал или сокет: такой программа не заменяет, даже с "
                   "--overwrite.\n");
        return ExitStatus::Failure;
    }
    // A symbolic link that leads nowhere exists too: replacing it would lose the link.
    if (entryExists(request.outFile) && !request.overwrite) {
        printError("Файл " + quoted(request.outFile) +
                   " уже существует и не изменён. Чтобы заменить его, добавьте параметр --overwrite.\n");
        return ExitStatus::Refused;
    }
    // An empty result lets the command go on. It describes the files at this moment only; what
    // changes later comes back as a failure from the cipher.
    return std::nullopt;
}

// The length is asked again because refusal does not hand it on. If the file has vanished since, 0
// stands in for it and the cipher is still called, so the outcome tells what happened.
FileCipherOutcome cipherShowingProgress(const FileCipherRequest& request) {
    const std::uint64_t inputLength = fileLength(request.inFile).value_or(0);
    // The braces make an empty std::function, and calling one throws std::bad_function_call.
    // cipherWholeFile therefore has to test progress before it calls it.
    if (!wantsProgressBar(inputLength)) return cipherWholeFile(request, {});
    ProgressBar bar(request.direction == FileCipherDirection::Encrypt ? "Шифрование" : "Расшифровка",
                    inputLength);
    // The lambda holds bar by reference, so bar has to live until cipherWholeFile returns. The
    // count it receives is of input bytes, the same unit as the inputLength given to the bar, also
    // when the output is longer or shorter.
    FileCipherOutcome outcome = cipherWholeFile(request, [&](std::uint64_t inputBytes) { bar.update(inputBytes); });
    // After a failure the bar is not finished. It goes out of scope on return, before
    // runFileCipher prints the reason.
    if (outcome.written) bar.finish();
    return outcome;
}

// Works in a fixed order: paths, key source, files, key text, cipher. Nothing is ciphered until
// the first four have passed, and when both a file and the key text are bad, the message is about
// the file.
ExitStatus runFileCipher(FileCipherDirection direction, const Arguments& arguments) {
    // The two operands exist because fileCipherCommand declares exactly two names. keyString is
    // left out here and stays empty until the key text has been converted below.
    FileCipherRequest request{.direction = direction,
                              .inFile = arguments.operands()[0],
                              .outFile = arguments.operands()[1],
                              .overwrite = arguments.has("--overwrite"),
                              .base64 = arguments.has("--base64")};
    requireUtf8Path(request.inFile);
    requireUtf8Path(request.outFile);
    const SecretText keyText = readCommandKey(arguments);
    if (const auto refused = refusal(request)) return *refused;
    try {
        request.keyString = HexKeyToString(keyText.view());
    } catch (const KeyTextError& failure) {
        return reportCommandFailure(failure);
    }
    // Asked before the cipher runs, because the failure text needs the earlier state: "не изменён"
    // for a file that was there, "не создан" for one that was not.
    const bool outputExisted = entryExists(request.outFile);
    const FileCipherOutcome outcome = cipherShowingProgress(request);
    // outcome.failure may be null here, which fileCipherFailureText takes as a check failed before
    // reading.
    if (!outcome.written) {
        printError(fileCipherFailureText(request, outcome.failure, outputExisted));
        return ExitStatus::Failure;
    }
    printReport("Готово\n");
    return ExitStatus::Success;
}

// CommandDefinition's run receives only the arguments, so each direction gets a small function of
// its own to fix it.
ExitStatus runEncryptFile(const Arguments& arguments) { return runFileCipher(FileCipherDirection::Encrypt, arguments); }

ExitStatus runDecryptFile(const Arguments& arguments) { return runFileCipher(FileCipherDirection::Decrypt, arguments); }

// The texts in which the two commands differ. name goes into the command definition and also into
// the usage line of the help, so the two cannot drift apart.
struct FileCipherText {
    const char* name;
    const char* summary;
    const char* description;
    const char* base64Option;
};

// The false marks an option that takes no value, which is why runFileCipher reads these two with
// has.
std::vector<OptionSpec> fileCipherOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    options.insert(options.end(), {{"--base64", false}, {"--overwrite", false}});
    return options;
}

// The operand order given here is the one runFileCipher indexes: input at 0, output at 1.
CommandDefinition fileCipherCommand(const FileCipherText& text, ExitStatus (*run)(const Arguments&)) {
    return {.name = text.name,
            .summary = text.summary,
            .help = helpFor(text.name, text.description, text.base64Option),
            .options = fileCipherOptions(),
            .operands = {"ВХОДНОЙ_ФАЙЛ", "ВЫХОДНОЙ_ФАЙЛ"},
            .run = run};
}

}  // namespace

// The description ends with a line break because helpFor counts on it.
CommandDefinition encryptFileCommand() {
    return fileCipherCommand(
        {.name = "encrypt-file",
         .summary = "зашифровать файл целиком в новый файл",
         .description = "Зашифровывает ВХОДНОЙ_ФАЙЛ целиком алгоритмом RC4 и записывает результат в\n"
                        "ВЫХОДНОЙ_ФАЙЛ: байты или, с --base64, текст Base64 (строки по 76 символов через CR LF).\n",
         .base64Option = "записать результат текстом Base64"},
        runEncryptFile);
}

// The format is taken from the option alone, so a file encrypted with --base64 needs --base64 here
// as well.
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
