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
#include "ToolLanguage.h"
#include "cipher/FileCiphering.h"
#include "platform/Utf8.h"
#include "protect/HeldDatabase.h"
#include "protect/key/DerivedKey.h"
#include "text/QuotedText.h"

namespace kestravon::cli {
namespace {

// The numbers must stay in step with what runFileCipher returns: Success, Failure and Refused
// directly, and 2 through the UsageError that the checks throw. The raw strings begin with a line
// break, which puts a blank line after the options.
constexpr Phrase kExitStatuses{R"(
Коды завершения:
  0  готово: ВЫХОДНОЙ_ФАЙЛ записан целиком
  1  ошибка: входной файл не найден или пуст, ключ не распознан, ВЫХОДНОЙ_ФАЙЛ — не обычный
     файл (папка, устройство, канал, сокет: такие не заменяются), или файл не удалось
     прочитать или записать (сообщение называет причину); ВЫХОДНОЙ_ФАЙЛ тогда не изменён,
     а выведенное до сбоя на стандартный вывод — лишь начало результата, и его не вернуть
  2  неверная командная строка, в том числе ключ и ВХОДНОЙ_ФАЙЛ оба со стандартного ввода
  3  ВЫХОДНОЙ_ФАЙЛ уже существует, а --overwrite не указан; он не изменён; или байты
     результата пошли бы на терминал без --yes
)",
                               R"(
Exit statuses:
  0  done: OUTPUT is written whole
  1  failure: the input file is not found or empty, the key is not recognised, OUTPUT is not
     an ordinary file (a folder, a device, a pipe, a socket: such are not replaced), or a file
     could not be read or written (the message names the reason); OUTPUT is then unchanged,
     and what reached standard output before the failure is only the start of the result,
     which cannot be taken back
  2  a wrong command line, the key and INPUT both from standard input among them
  3  OUTPUT exists already, and --overwrite is not given; it is unchanged; or the bytes of
     the result would go to a terminal without --yes
)"};

// "-" in place of a file.
constexpr std::string_view kStandardStream = "-";

// Each language needs exactly one {}, which helpFor fills with the command's name, so that both
// commands can share the text.
constexpr Phrase kUsage{
    "Использование: kestravon-cli {} (--key-file ФАЙЛ | --key-store ИМЯ) [--base64] [--overwrite] [--yes] "
    "ВХОДНОЙ_ФАЙЛ ВЫХОДНОЙ_ФАЙЛ\n\n",
    "Usage: kestravon-cli {} (--key-file FILE | --key-store LABEL) [--base64] [--overwrite] [--yes] "
    "INPUT OUTPUT\n\n"};

// Shared by both commands. It starts with a line break to leave a blank line after the
// description, and ends with the heading of the options, so the option texts have to follow it
// directly in helpFor.
constexpr Phrase kOutputHelp{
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
    "Параметры:\n",
    "\nOUTPUT is written to a temporary file beside it and replaces the former one only whole,\n"
    "with its owner and permissions; it may be INPUT itself (with --overwrite). While the\n"
    "temporary file is written only its owner may read it; after a crash or an interruption\n"
    "this command or the next one removes it. For a large file a terminal shows the progress\n"
    "(but with -q).\n\n"
    "\"-\" in place of INPUT is standard input, in place of OUTPUT standard output; they are read\n"
    "and written in blocks, and the result is byte for byte the one with files. What reached\n"
    "standard output (a pipe, a terminal) cannot be taken back: after a failure only the start of\n"
    "the result is there. The key cannot come from standard input when INPUT is read from it. The\n"
    "bytes of the result (not Base64) go to a terminal only with --yes. No progress is shown for\n"
    "standard input, nor when the result goes to a terminal; \"Done\" is not printed when the\n"
    "result goes to standard output.\n\n"
    "Options:\n"};

// --base64 is not listed here, because it concerns the output of one command and the input of the
// other; helpFor adds its line separately.
constexpr Phrase kOtherOptions{
    "  --overwrite      заменить существующий ВЫХОДНОЙ_ФАЙЛ\n"
    "  --yes            вывести байты результата, даже когда стандартный вывод — терминал\n"
    "  --help           эта справка\n",
    "  --overwrite        replace an existing OUTPUT\n"
    "  --yes              print the bytes of the result even when standard output is a terminal\n"
    "  --help             this help\n"};

// The padding after --base64 repeats the column of kOtherOptions, 19 characters in Russian and 21
// in English, so that the explanations line up. A change of the column in one place needs the same
// change in the other.
std::string helpFor(const std::string& name, const Phrase& what, const Phrase& base64) {
    return say(kUsage, {name}) + say(what) + say(kOutputHelp) + say(kKeySourceHelp) +
           say({"  --base64         ", "  --base64           "}) + say(base64) + "\n" + say(kOtherOptions) +
           say(kExitStatuses);
}

// Windows names a file with units that UTF-8 cannot always hold (half of a surrogate pair), and such a
// name would reach the file layer as another one; only UTF-8 names are taken.
void requireUtf8Path(const std::string& path) {
    // The name "-" of a standard stream passes this check as plain ASCII, so the caller need not
    // treat it apart.
    if (firstMalformedUtf8Byte(path)) {
        throw UsageError(say({"путь {} не в кодировке UTF-8, а шифр принимает только такие пути",
                              "the path {} is not UTF-8, and the cipher takes such paths only"},
                             {quoted(path)}));
    }
}

// A bar for a large input on a terminal, drawn from the first block on.
class ProgressShown {
public:
    // Only the label is chosen here. Nothing is drawn yet, so the object can be made before it is
    // known whether there will be a bar.
    explicit ProgressShown(CipherDirection direction)
        : label_(direction == CipherDirection::Encipher ? say({"Шифрование", "Encrypting"})
                                                        : say({"Расшифровка", "Decrypting"})) {}

    // The length comes with each call, since the caller learns it only from the cipher's progress.
    // While there is no bar the question is asked again each time; once made, the bar keeps the
    // length it was made with.
    void update(std::uint64_t inputBytesDone, std::uint64_t inputLength) {
        if (!bar_ && wantsProgressBar(inputLength)) bar_.emplace(label_, inputLength);
        if (bar_) bar_->update(inputBytesDone);
    }
    // Does nothing when no bar was made, as for a small input, so the caller can call it after
    // each success.
    void finish() {
        if (bar_) bar_->finish();
    }

private:
    std::string label_;
    // Empty until update finds a bar wanted.
    std::optional<ProgressBar> bar_;
};

// Both cannot be read from the one stream.
void refuseKeyAndInputFromStandardInput(const FileCipherJob& job, const Arguments& arguments) {
    // Only a --key-file that names standard input collides. With a key from the store or from an
    // ordinary file, INPUT may still be read from standard input.
    if (job.inputIsStandardInput && arguments.value(kKeyOptions.file) == kStandardInputName) {
        throw UsageError(say({"ключ и ВХОДНОЙ_ФАЙЛ не могут оба идти со стандартного ввода: возьмите ключ из файла "
                              "({} ФАЙЛ) или из хранилища ({} ИМЯ)",
                              "the key and INPUT cannot both come from standard input: take the key from a file "
                              "({} FILE) or from the key store ({} LABEL)"},
                             {kKeyOptions.file, kKeyOptions.store}));
    }
}

// Bytes that are no text garble a terminal and may change its settings.
bool rawBytesToTerminal(const FileCipherJob& job) {
    // When deciphering, --base64 describes the input and the result is bytes all the same. So
    // encrypt-file --base64 may print on a terminal freely, while decrypt-file --base64 counts as
    // raw.
    const bool raw = job.direction == CipherDirection::Decipher || !job.base64;
    return job.outputIsStandardOutput && raw && outputIsTerminal();
}

// The pieces join into one sentence. The advice to add --base64 appears only when encrypting,
// since for decrypt-file that option would not turn the result into text; without it the sentence
// goes straight on to "or add --yes".
std::string rawBytesToTerminalText(const FileCipherJob& job) {
    const bool encrypting = job.direction == CipherDirection::Encipher;
    return say({"Результат — байты, а не текст, а стандартный вывод — терминал: на экране они бессмысленны и могут "
                "испортить его настройки. Направьте вывод в файл или в программу (> ФАЙЛ, | ПРОГРАММА)",
                "The result is bytes, not text, and standard output is a terminal: on the screen they mean nothing "
                "and may spoil its settings. Send the output to a file or a program (> FILE, | PROGRAM)"}) +
           (encrypting ? say({", добавьте --base64,", ", add --base64,"}) : "") +
           say({" или добавьте --yes, чтобы всё же вывести их на терминал.",
                " or add --yes to print them on the terminal all the same."}) +
           say(kCommandNotRun) + "\n";
}

// Goes to standard error with status Failure, and --yes does not lift it, unlike the refusal for a
// terminal.
constexpr Phrase kNoStandardOutputText{
    "Программа запущена без стандартного вывода: результату некуда идти. Команда не выполнялась.\n",
    "The program was started without standard output: the result has nowhere to go. The command was not carried "
    "out.\n"};

// Carries out both commands. The checks that need no key come first, so a command that they stop
// never asks for the key or reads it. Wrong usage leaves as a UsageError, the other stops as a
// message and a status.
ExitStatus runFileCipher(CipherDirection direction, const Arguments& arguments) {
    // The indexes follow the order in which fileCipherCommand declares the operands.
    const std::string& inFile = arguments.operands()[0];
    const std::string& outFile = arguments.operands()[1];
    // Only the exact operand "-" means a standard stream; "./-" names a file called "-". The
    // outputInUse callback gives the cipher a plain yes or no: every holder other than None counts
    // as use.
    const FileCipherJob job{
        .direction = direction,
        .inFile = inFile,
        .outFile = outFile,
        .base64 = arguments.has("--base64"),
        .onlyBase64Text = true,
        .overwrite = arguments.has("--overwrite"),
        .inputIsStandardInput = inFile == kStandardStream,
        .outputIsStandardOutput = outFile == kStandardStream,
        .outputInUse = [](const std::string& path) { return holderOf(path) != DatabaseHolder::None; }};
    requireUtf8Path(job.inFile);
    requireUtf8Path(job.outFile);
    refuseKeyAndInputFromStandardInput(job, arguments);
    // On POSIX systems claimStandardStreams puts the null device in place of a closed standard
    // output. Writing there would succeed and the result would be lost while the command reported
    // success, so this has to be asked beforehand.
    if (job.outputIsStandardOutput && startedWithoutOutput()) {
        printError(say(kNoStandardOutputText));
        return ExitStatus::Failure;
    }
    // --yes lifts this one check only; an existing OUTPUT still needs --overwrite.
    if (rawBytesToTerminal(job) && !arguments.has("--yes")) {
        printError(rawBytesToTerminalText(job));
        return ExitStatus::Refused;
    }
    // Read outside the try block, so a failure to get the key goes to the caller and not to the
    // handlers below. The text has to outlive the DerivedKey built from its view.
    const SecretText keyText = readCommandKey(arguments);
    // A bar on the terminal that shows the result would break its lines.
    const bool showProgress = !(job.outputIsStandardOutput && outputIsTerminal());
    ProgressShown progress(direction);
    try {
        // The temporary DerivedKey lives until the whole call has ended, so its keystream can be
        // used throughout the ciphering. The callback refers to local variables and must not be
        // kept beyond the call.
        cipherFile(job, DerivedKey(keyText.view()).keystream(), [&](std::uint64_t done, std::uint64_t length) {
            if (showProgress) progress.update(done, length);
        });
    } catch (const HeadCommandError& failure) {
        // The two handlers turn these kinds of failure into an exit status; an exception of
        // another type passes on to the caller. Neither path reaches "Done".
        return reportCommandFailure(failure);
    } catch (const FileCipherError& failure) {
        return reportFileCipherFailure(job, failure);
    }
    // The bar is ended before the report, so that "Done" does not land in the middle of it.
    progress.finish();
    // When the result goes to standard output, this word would become part of it. A report that
    // cannot be shown does not change the status, because the file is already written.
    if (!job.outputIsStandardOutput) printReport(say({"Готово\n", "Done\n"}));
    return ExitStatus::Success;
}

// fileCipherCommand takes a plain function of the arguments alone, so each direction is fixed in a
// small function of its own.
ExitStatus runEncryptFile(const Arguments& arguments) { return runFileCipher(CipherDirection::Encipher, arguments); }

ExitStatus runDecryptFile(const Arguments& arguments) { return runFileCipher(CipherDirection::Decipher, arguments); }

// The texts in which the two commands differ; usage, key options and exit statuses are shared.
struct FileCipherText {
    const char* name;
    Phrase summary;
    // Ends with a line break, which together with the one that opens kOutputHelp makes the blank
    // line between them.
    Phrase description;
    // Has no line break of its own, since helpFor adds it.
    Phrase base64Option;
};

// The operand names are the words that kUsage and the help texts use, so renaming one means
// changing those texts too.
constexpr Phrase kInputOperand{"ВХОДНОЙ_ФАЙЛ", "INPUT"};
constexpr Phrase kOutputOperand{"ВЫХОДНОЙ_ФАЙЛ", "OUTPUT"};

// Both commands accept the same options, --yes included. The three added here are switches that
// runFileCipher asks for with has(). A new one also needs its place in kUsage and in the help.
std::vector<OptionSpec> fileCipherOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    options.insert(options.end(), {{"--base64", false}, {"--overwrite", false}, {"--yes", false}});
    return options;
}

// The phrases become strings in one language here, so the tool's language has to be settled before
// the definitions are made.
CommandDefinition fileCipherCommand(const FileCipherText& text, ExitStatus (*run)(const Arguments&)) {
    return {.name = text.name,
            .summary = say(text.summary),
            .help = helpFor(text.name, text.description, text.base64Option),
            .options = fileCipherOptions(),
            .operands = {say(kInputOperand), say(kOutputOperand)},
            .run = run};
}

}  // namespace

// With the line length that the help promises, a full line of 76 characters carries 57 bytes. For
// example, 100 bytes of input become 136 characters, in lines of 76 and 60.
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

// RC4 applies the same operation in both directions, so the commands differ in where Base64 comes
// in: after the ciphering there, before it here. --base64 is therefore needed here exactly when
// the file was encrypted with it.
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
