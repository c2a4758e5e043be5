#include "FileCipherFailure.h"

#include <cerrno>

#include "Console.h"
#include "protect/FailureText.h"
#include "protect/QuotedText.h"

namespace kestravon::cli {
namespace {

std::string folderOf(const std::string& path) {
#ifdef _WIN32
    const auto separator = path.find_last_of("\\/");
#else
    const auto separator = path.find_last_of('/');
#endif
    if (separator == std::string::npos) return "текущая папка";
    return quotedText(path.substr(0, separator == 0 ? 1 : separator));
}

bool readsTheInput(const FileError& failure, const FileCipherJob& job) {
    if (failure.path() != job.inFile) return false;
    const FileOperation operation = failure.operation();
    return operation == FileOperation::Open || operation == FileOperation::Read || operation == FileOperation::Inspect ||
           operation == FileOperation::Close;
}

std::string inputCause(const FileError& failure, const FileCipherJob& job) {
    const int code = failure.errorCode();
    if (job.inputIsStandardInput) return "стандартный ввод не удалось прочитать (" + systemReasonText(code) + ")";
    if (code == EACCES || code == EPERM) return "нет прав на чтение входного файла " + quotedText(job.inFile);
    return std::string("входной файл ") + quotedText(job.inFile) + " не удалось " +
           (failure.operation() == FileOperation::Open ? "открыть" : "прочитать") + " (" + systemReasonText(code) + ")";
}

// The new file is made beside the output, in its folder.
std::string creationCause(int code, const FileCipherJob& job) {
    const std::string& out = job.outFile;
    switch (code) {
        case ENOENT:
        case ENOTDIR: return "папки " + folderOf(out) + " нет";
        case EACCES:
        case EPERM: return "нет прав на создание файлов в папке " + folderOf(out);
        case EROFS: return "папка " + folderOf(out) + " на диске, доступном только для чтения";
        case EISDIR: return quotedText(out) + " — папка, а не файл";
        case EINVAL:
            return quotedText(out) + " — не обычный файл (устройство, канал или сокет), такой программа не заменяет";
        case ENAMETOOLONG: return "имя файла " + quotedText(out) + " слишком длинное";
        default: return "в папке " + folderOf(out) + " не удалось создать файл (" + systemReasonText(code) + ")";
    }
}

std::string outputCause(const FileError& failure, const FileCipherJob& job) {
    const int code = failure.errorCode();
    if (job.outputIsStandardOutput) return "стандартный вывод не удалось записать (" + systemReasonText(code) + ")";
    const std::string out = quotedText(job.outFile);
    if (code == ENOSPC) return "на диске нет места для файла " + out;
#ifdef EDQUOT
    if (code == EDQUOT) return "превышена дисковая квота: файлу " + out + " не хватило места";
#endif
    switch (failure.operation()) {
        case FileOperation::Open: return creationCause(code, job);
        case FileOperation::Rename:
            if (code == EXDEV || code == EBUSY) {
                return "файл " + out + " нельзя заменить: он подключён отдельно от своей папки (это другая файловая "
                       "система, например файл, подключённый в контейнер по отдельности); запишите результат в другой "
                       "файл";
            }
            if (code == EACCES || code == EPERM) {
                return "нет прав заменить файл " + out + " в папке " + folderOf(job.outFile);
            }
            return "файл " + out + " не удалось заменить (" + systemReasonText(code) + ")";
        case FileOperation::SetAttributes:
            return "новому файлу не удалось передать владельца и права доступа файла " + out + " (" +
                   systemReasonText(code) + ")";
        default: return "файл " + out + " не удалось записать (" + systemReasonText(code) + ")";
    }
}

std::string inputNamed(const FileCipherJob& job) {
    return job.inputIsStandardInput ? "стандартный ввод" : "файл " + quotedText(job.inFile);
}

// Where the input is read, as a message places what it holds.
std::string inputPlace(const FileCipherJob& job) {
    return job.inputIsStandardInput ? "на стандартном вводе" : "во входном файле " + quotedText(job.inFile);
}

std::string outputNamed(const FileCipherJob& job) {
    return job.outputIsStandardOutput ? "на стандартный вывод" : "в " + quotedText(job.outFile);
}

std::string whatBecameOfTheOutput(const FileCipherJob& job, FileCipherError::Output output) {
    using Output = FileCipherError::Output;
    switch (output) {
        case Output::Unchanged: return "Файл " + quotedText(job.outFile) + " не изменён.";
        case Output::NotCreated: return "Файл " + quotedText(job.outFile) + " не создан.";
        case Output::NothingStreamed: return "На стандартный вывод ничего не выведено.";
        case Output::PartStreamed:
            return "Выведенное на стандартный вывод — лишь начало результата, и его уже не вернуть: не используйте "
                   "его.";
    }
    return {};
}

// A failure while the files were ciphered, after the job's checks.
std::string notWrittenText(const FileCipherJob& job, const FileCipherError& failure, const std::string& cause) {
    const bool encrypting = job.direction == CipherDirection::Encipher;
    return std::string("Не удалось ") + (encrypting ? "зашифровать " : "расшифровать ") + inputNamed(job) + " " +
           outputNamed(job) + ": " + cause + ". " + whatBecameOfTheOutput(job, failure.output()) + "\n";
}

std::string failureText(const FileCipherJob& job, const FileCipherError& failure) {
    using Kind = FileCipherError::Kind;
    switch (failure.kind()) {
        case Kind::InputMissing: return "Входной файл " + quotedText(job.inFile) + " не найден.\n";
        case Kind::InputNotOrdinaryFile: return "Входной файл " + quotedText(job.inFile) + " — не обычный файл.\n";
        case Kind::InputEmpty:
            if (job.inputIsStandardInput) return "На стандартном вводе ничего нет: шифровать нечего.\n";
            return "Входной файл " + quotedText(job.inFile) + " пуст: шифровать нечего.\n";
        case Kind::OutputIsFolder: return quotedText(job.outFile) + " — папка, а не файл.\n";
        case Kind::OutputNotOrdinaryFile:
            return quotedText(job.outFile) +
                   " — не обычный файл, а устройство, канал или сокет: такой программа не заменяет, даже с "
                   "--overwrite.\n";
        case Kind::OutputExists:
            return "Файл " + quotedText(job.outFile) +
                   " уже существует и не изменён. Чтобы заменить его, добавьте параметр --overwrite.\n";
        case Kind::InputChanged:
            return notWrittenText(job, failure,
                                  "входной файл " + quotedText(job.inFile) +
                                      " стал короче, пока его читали: его меняет другая программа. Дождитесь, пока "
                                      "она закончит, и повторите команду");
        case Kind::NoBase64Text:
            return notWrittenText(job, failure, inputPlace(job) + " нет текста Base64");
        case Kind::FileAccess: {
            const FileError& cause = *failure.cause();
            return notWrittenText(job, failure,
                                  readsTheInput(cause, job) ? inputCause(cause, job) : outputCause(cause, job));
        }
    }
    return failure.what();
}

}  // namespace

ExitStatus reportFileCipherFailure(const FileCipherJob& job, const FileCipherError& failure) {
    printError(failureText(job, failure));
    return failure.kind() == FileCipherError::Kind::OutputExists ? ExitStatus::Refused : ExitStatus::Failure;
}

}  // namespace kestravon::cli
