/*
 * Turns a failed file-ciphering job into one message on standard error and an exit status. The
 * kind of failure picks the text: some kinds have a finished sentence, while the kinds met during
 * ciphering supply only a reason, which is framed with the input, the output and what became of
 * the output. A file access failure is first sorted to the input or the output side and then
 * explained by its errno value and the operation that failed. The functions share no state: what
 * they say comes from the job and the failure passed down to them.
 */
#include "FileCipherFailure.h"

#include <cerrno>

#include "Console.h"
#include "ToolLanguage.h"
#include "platform/File.h"
#include "text/QuotedText.h"
#include "text/SystemFailureText.h"

namespace kestravon::cli {
namespace {

// How the texts name the folder of an output path.
std::string folderText(const std::string& path) {
    // A bare name such as out.bin starts at offset 0, so the path holds no folder to quote. In
    // data/out.bin the name starts at offset 5 and the folder part is quoted.
    if (fileNameOffset(path) == 0) return say({"текущая папка", "the current folder"});
    return quoted(folderOf(path));
}

// The path alone does not settle the side: when the input and the output are the same file, a
// failed Rename or SetAttributes on that path must still be told as an output failure. Paths are
// compared as text, so a different spelling of the input's path does not match and goes to
// outputCause.
bool readsTheInput(const FileError& failure, const FileCipherJob& job) {
    if (failure.path() != job.inFile) return false;
    const FileOperation operation = failure.operation();
    return operation == FileOperation::Open || operation == FileOperation::Read ||
           operation == FileOperation::Inspect || operation == FileOperation::Close;
}

std::string inputCause(const FileError& failure, const FileCipherJob& job) {
    const int code = failure.errorCode();
    if (job.inputIsStandardInput) {
        return say({"стандартный ввод не удалось прочитать ({})", "standard input could not be read ({})"},
                   {systemReasonText(code, toolLanguage())});
    }
    const std::string in = quoted(job.inFile);
    // Both codes get a text of their own without the system's reason, whichever of the reading
    // operations failed.
    if (code == EACCES || code == EPERM) {
        return say({"нет прав на чтение входного файла {}", "there is no permission to read the input file {}"}, {in});
    }
    // Read, Inspect and Close share the second wording. Both phrases take the name and then the
    // reason, so one call to say can fill either.
    const Phrase cause =
        failure.operation() == FileOperation::Open
            ? Phrase{"входной файл {} не удалось открыть ({})", "the input file {} could not be opened ({})"}
            : Phrase{"входной файл {} не удалось прочитать ({})", "the input file {} could not be read ({})"};
    return say(cause, {in, systemReasonText(code, toolLanguage())});
}

// The new file is made beside the output, in its folder.
std::string creationCause(int code, const FileCipherJob& job) {
    const std::string& out = job.outFile;
    // These codes come from making a new file, so most of them tell of the folder and not of the
    // output itself.
    switch (code) {
        case ENOENT:
        // A file about to be made cannot be the missing one, so ENOENT points to a folder on the
        // path. ENOTDIR means that something used as a folder is not one, as in notes.txt/out.bin
        // where notes.txt is a file.
        case ENOTDIR: return say({"папки {} нет", "there is no folder {}"}, {folderText(out)});
        case EACCES:
        // Making a file needs write permission on the folder, whatever the permissions of an
        // output that is already there.
        case EPERM:
            return say(
                {"нет прав на создание файлов в папке {}", "there is no permission to make files in the folder {}"},
                {folderText(out)});
        case EROFS:
            return say({"папка {} на диске, доступном только для чтения", "the folder {} is on a read-only disk"},
                       {folderText(out)});
        case EISDIR: return say({"{} — папка, а не файл", "{} is a folder, not a file"}, {quoted(out)});
        case EINVAL:
            return say({"{} — не обычный файл (устройство, канал или сокет), такой программа не заменяет",
                        "{} is not an ordinary file (but a device, a pipe or a socket), which the program does not "
                        "replace"},
                       {quoted(out)});
        case ENAMETOOLONG:
            return say({"имя файла {} слишком длинное", "the name of the file {} is too long"}, {quoted(out)});
        default:
            return say({"в папке {} не удалось создать файл ({})", "a file could not be made in the folder {} ({})"},
                       {folderText(out), systemReasonText(code, toolLanguage())});
    }
}

// Receives whatever readsTheInput turned down. The texts name job.outFile and not failure.path(),
// since the failure may concern the temporary file, a name the user never gave.
std::string outputCause(const FileError& failure, const FileCipherJob& job) {
    const int code = failure.errorCode();
    if (job.outputIsStandardOutput) {
        return say({"стандартный вывод не удалось записать ({})", "standard output could not be written ({})"},
                   {systemReasonText(code, toolLanguage())});
    }
    const std::string out = quoted(job.outFile);
    // Tested before the operation is looked at: a full disk can show itself while the file is
    // made, written or renamed, and the advice to the user is the same.
    if (code == ENOSPC) return say({"на диске нет места для файла {}", "the disk has no room for the file {}"}, {out});
#ifdef EDQUOT
    // Not every platform's errno.h defines EDQUOT, so without the guard this would not compile
    // there.
    if (code == EDQUOT) {
        return say({"превышена дисковая квота: файлу {} не хватило места",
                    "the disk quota is exceeded: the file {} lacked room"},
                   {out});
    }
#endif
    switch (failure.operation()) {
        case FileOperation::Open: return creationCause(code, job);
        case FileOperation::Rename:
            // The new file lies in the output's own folder, so the rename stays within one file
            // system unless the output itself is a mount point. Trying again would fail the same
            // way, hence the advice to write elsewhere.
            if (code == EXDEV || code == EBUSY) {
                return say({"файл {} нельзя заменить: он подключён отдельно от своей папки (это другая файловая "
                            "система, например файл, подключённый в контейнер по отдельности); запишите результат в "
                            "другой файл",
                            "the file {} cannot be replaced: it is mounted apart from its folder (it is another file "
                            "system, such as a file mounted into a container on its own); write the result to another "
                            "file"},
                           {out});
            }
            // This can fail although the new file was made in the same folder: in one with the
            // sticky bit, such as /tmp, users may add files but not replace those of others. So
            // the text names both the file and the folder.
            if (code == EACCES || code == EPERM) {
                return say({"нет прав заменить файл {} в папке {}",
                            "there is no permission to replace the file {} in the folder {}"},
                           {out, folderText(job.outFile)});
            }
            return say({"файл {} не удалось заменить ({})", "the file {} could not be replaced ({})"},
                       {out, systemReasonText(code, toolLanguage())});
        // The file named here is the existing output, whose owner and permissions were to be
        // copied; the new file stays unnamed.
        case FileOperation::SetAttributes:
            return say({"новому файлу не удалось передать владельца и права доступа файла {} ({})",
                        "the new file could not be given the owner and the permissions of the file {} ({})"},
                       {out, systemReasonText(code, toolLanguage())});
        default:
            return say({"файл {} не удалось записать ({})", "the file {} could not be written ({})"},
                       {out, systemReasonText(code, toolLanguage())});
    }
}

std::string inputNamed(const FileCipherJob& job) {
    if (job.inputIsStandardInput) return say({"стандартный ввод", "standard input"});
    return say({"файл {}", "the file {}"}, {quoted(job.inFile)});
}

// The input as the subject of what it is.
std::string inputAsSubject(const FileCipherJob& job) {
    if (job.inputIsStandardInput) return say({"стандартный ввод", "standard input"});
    return say({"входной файл {}", "the input file {}"}, {quoted(job.inFile)});
}

// Where the input is read, as a message places what it holds.
std::string inputPlace(const FileCipherJob& job) {
    // The English words equal those of inputAsSubject, but the Russian ones stand in another
    // grammatical case, so the two functions cannot be merged.
    if (job.inputIsStandardInput) return say({"на стандартном вводе", "standard input"});
    return say({"во входном файле {}", "the input file {}"}, {quoted(job.inFile)});
}

// The high four bits pick the first digit and the low four the second, so there are two digits
// even for small values: 10 gives 0x0A and 63 gives 0x3F.
std::string hexadecimalByte(std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
}

// The byte is shown as a number because it may be unprintable or only part of a UTF-8 character. A
// # as the sixth byte, counted from offset 0, reads as byte 0x23 at offset 5.
std::string notBase64Text(const FileCipherJob& job, const FileCipherError& failure) {
    return say(
        {"{} не является текстом Base64: байт {} по смещению {} — не знак алфавита Base64, не «=» и не часть перевода "
         "строки CR LF",
         "{} is not Base64 text: the byte {} at offset {} is neither a character of the Base64 alphabet nor "
         "\"=\" nor part of a line break CR LF"},
        {inputAsSubject(job), hexadecimalByte(failure.byte()), std::to_string(failure.offset())});
}

// The preposition belongs to the returned text because it differs between a file and standard
// output; the phrases in notWrittenText leave it out.
std::string outputNamed(const FileCipherJob& job) {
    if (job.outputIsStandardOutput) return say({"на стандартный вывод", "to standard output"});
    return say({"в {}", "into {}"}, {quoted(job.outFile)});
}

std::string whatBecameOfTheOutput(const FileCipherJob& job, FileCipherError::Output output) {
    using Output = FileCipherError::Output;
    switch (output) {
        case Output::Unchanged: return say({"Файл {} не изменён.", "The file {} is unchanged."}, {quoted(job.outFile)});
        case Output::NotCreated: return say({"Файл {} не создан.", "The file {} was not made."}, {quoted(job.outFile)});
        case Output::NothingStreamed:
            return say({"На стандартный вывод ничего не выведено.", "Nothing was written to standard output."});
        // Bytes already sent down a pipe cannot be recalled, so the user has to be told to discard
        // them.
        case Output::PartStreamed:
            return say(
                {"Выведенное на стандартный вывод — лишь начало результата, и его уже не вернуть: не "
                 "используйте его.",
                 "What was written to standard output is only the start of the result, and it cannot be "
                 "taken back: do not use it."});
    }
    // The switch has no default, which lets a compiler warn when Output gains a value. A value
    // that matches no case adds nothing after the cause.
    return {};
}

// A failure while the files were ciphered, after the job's checks.
std::string notWrittenText(const FileCipherJob& job, const FileCipherError& failure, const std::string& cause) {
    const bool encrypting = job.direction == CipherDirection::Encipher;
    // The cause goes between a colon and a full stop, so it must start in lower case and carry no
    // full stop of its own. A full disk gives: Could not encrypt the file A into B: the disk has
    // no room for the file B. The file B was not made.
    const Phrase notCiphered =
        encrypting ? Phrase{"Не удалось зашифровать {} {}: {}. {}\n", "Could not encrypt {} {}: {}. {}\n"}
                   : Phrase{"Не удалось расшифровать {} {}: {}. {}\n", "Could not decrypt {} {}: {}. {}\n"};
    return say(notCiphered, {inputNamed(job), outputNamed(job), cause, whatBecameOfTheOutput(job, failure.output())});
}

std::string failureText(const FileCipherJob& job, const FileCipherError& failure) {
    using Kind = FileCipherError::Kind;
    // The text of each case brings its own line break, either directly or through notWrittenText,
    // so a new case must do the same.
    switch (failure.kind()) {
        case Kind::InputMissing:
            return say({"Входной файл {} не найден.\n", "The input file {} is not found.\n"}, {quoted(job.inFile)});
        case Kind::InputNotOrdinaryFile:
            return say({"Входной файл {} — не обычный файл.\n", "The input file {} is not an ordinary file.\n"},
                       {quoted(job.inFile)});
        case Kind::InputEmpty:
            if (job.inputIsStandardInput) {
                return say({"На стандартном вводе ничего нет: шифровать нечего.\n",
                            "Standard input holds nothing: there is nothing to cipher.\n"});
            }
            return say({"Входной файл {} пуст: шифровать нечего.\n",
                        "The input file {} is empty: there is nothing to "
                        "cipher.\n"},
                       {quoted(job.inFile)});
        case Kind::OutputIsFolder:
            return say({"{} — папка, а не файл.\n", "{} is a folder, not a file.\n"}, {quoted(job.outFile)});
        case Kind::OutputNotOrdinaryFile:
            return say({"{} — не обычный файл, а устройство, канал или сокет: такой программа не заменяет, даже с "
                        "--overwrite.\n",
                        "{} is not an ordinary file but a device, a pipe or a socket: the program does not replace "
                        "such a file, not even with --overwrite.\n"},
                       {quoted(job.outFile)});
        case Kind::OutputExists:
            return say({"Файл {} уже существует и не изменён. Чтобы заменить его, добавьте параметр --overwrite.\n",
                        "The file {} exists already and is unchanged. To replace it, add the option --overwrite.\n"},
                       {quoted(job.outFile)});
        case Kind::OutputInUse:
            return say({"Файл {} — база данных, с которой сейчас идёт работа (через kestravon-cli mount или run либо "
                        "в приложении с библиотекой Kestravon): после замены эта работа ушла бы в файл, которого "
                        "больше нет. Файл не изменён; замените его, когда работа закончится.\n",
                        "The file {} is a database that is being worked with now (through kestravon-cli mount or "
                        "run, or in an application with the Kestravon library): once it was replaced, that work "
                        "would go into a file that is no longer there. The file is unchanged; replace it once the "
                        "work is done.\n"},
                       {quoted(job.outFile)});
        // The cause holds two sentences; the second is left without a full stop because
        // notWrittenText adds it.
        case Kind::InputChanged:
            return notWrittenText(job, failure,
                                  say({"входной файл {} стал короче, пока его читали: его меняет другая программа. "
                                       "Дождитесь, пока она закончит, и повторите команду",
                                       "the input file {} grew shorter while it was read: another program changes "
                                       "it. Wait until it is done and run the command again"},
                                      {quoted(job.inFile)}));
        case Kind::NoBase64Text:
            return notWrittenText(job, failure,
                                  say({"{} нет текста Base64", "{} holds no Base64 text"}, {inputPlace(job)}));
        case Kind::NotBase64Text: return notWrittenText(job, failure, notBase64Text(job, failure));
        case Kind::FileAccess: {
            // A failure of kind FileAccess must carry its FileError, since the cause is
            // dereferenced without a test.
            const FileError& cause = *failure.cause();
            return notWrittenText(job, failure,
                                  readsTheInput(cause, job) ? inputCause(cause, job) : outputCause(cause, job));
        }
    }
    // Reached only by a kind that has no case above.
    return failure.what();
}

}  // namespace

ExitStatus reportFileCipherFailure(const FileCipherJob& job, const FileCipherError& failure) {
    printError(failureText(job, failure));
    const FileCipherError::Kind kind = failure.kind();
    // Only these two kinds count as a refusal. OutputIsFolder and OutputNotOrdinaryFile also leave
    // the output alone, yet they end in Failure, so scripts can tell an output that may become
    // replaceable from one that will not.
    const bool refused = kind == FileCipherError::Kind::OutputExists || kind == FileCipherError::Kind::OutputInUse;
    return refused ? ExitStatus::Refused : ExitStatus::Failure;
}

}  // namespace kestravon::cli
