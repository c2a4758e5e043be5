/*
 * Turns the exception kept from a failed file ciphering into one Russian message that gives the
 * cause and the state of the output file. fileCipherFailureText builds the frame and causeOf fills
 * in the cause by rethrowing the exception and choosing by its type. A FileError is first assigned
 * to the input or the output side, then worded by its operation and error code. The helpers return
 * fragments without a closing full stop, since the frame puts them after a colon and adds the stop
 * itself. No state is kept between calls.
 */
#include "FileCipherFailure.h"

#include <cerrno>
#include <new>

#include "cipher/Base64InputError.h"
#include "cipher/FileCiphering.h"
#include "platform/FileError.h"
#include "protect/FailureText.h"

namespace kestravon::cli {
namespace {

std::string quoted(const std::string& path) { return "«" + path + "»"; }

// Gives words for a message, not a path to open: a bare name such as "out.bin" yields the phrase
// for the current folder, without quotation marks.
std::string folderOf(const std::string& path) {
#ifdef _WIN32
    // Windows accepts both separators, even mixed in one path, so the last of either kind counts.
    const auto separator = path.find_last_of("\\/");
#else
    const auto separator = path.find_last_of('/');
#endif
    if (separator == std::string::npos) return "текущая папка";
    // A separator at 0 means the root folder, and cutting there would leave an empty name.
    // "/out.bin" therefore gives "/", while "/a/out.bin" gives "/a".
    return quoted(path.substr(0, separator == 0 ? 1 : separator));
}

// The path alone cannot decide, because with --overwrite the input and output may be the same
// file. A failed Rename or SetAttributes is then still counted as the output's. The paths are
// compared as text, so "a" and "./a" are different here.
bool readsTheInput(const FileError& failure, const FileCipherRequest& request) {
    if (failure.path() != request.inFile) return false;
    const FileOperation operation = failure.operation();
    return operation == FileOperation::Open || operation == FileOperation::Read || operation == FileOperation::Inspect ||
           operation == FileOperation::Close;
}

// Missing permission is worded the same for all operations. Otherwise only Open is called opening;
// Read, Inspect and Close are all told as a failure to read.
std::string inputCause(const FileError& failure, const FileCipherRequest& request) {
    const int code = failure.errorCode();
    if (code == EACCES || code == EPERM) return "нет прав на чтение входного файла " + quoted(request.inFile);
    return std::string("входной файл ") + quoted(request.inFile) + " не удалось " +
           (failure.operation() == FileOperation::Open ? "открыть" : "прочитать") + " (" + systemReasonText(code) + ")";
}

// The new file is made beside the output, in its folder.
std::string creationCause(int code, const FileCipherRequest& request) {
    const std::string& out = request.outFile;
    switch (code) {
        case ENOENT:
        // ENOTDIR means that a part of the path is there but is not a folder, so for the user the
        // folder is missing just as with ENOENT.
        case ENOTDIR: return "папки " + folderOf(out) + " нет";
        case EACCES:
        case EPERM: return "нет прав на создание файлов в папке " + folderOf(out);
        case EROFS: return "папка " + folderOf(out) + " на диске, доступном только для чтения";
        // The command checks for a folder or device beforehand. This case and the next cover an
        // output that became one after that check.
        case EISDIR: return quoted(out) + " — папка, а не файл";
        case EINVAL: return quoted(out) + " — не обычный файл (устройство, канал или сокет), такой программа не заменяет";
        case ENAMETOOLONG: return "имя файла " + quoted(out) + " слишком длинное";
        default: return "в папке " + folderOf(out) + " не удалось создать файл (" + systemReasonText(code) + ")";
    }
}

std::string outputCause(const FileError& failure, const FileCipherRequest& request) {
    const int code = failure.errorCode();
    const std::string out = quoted(request.outFile);
    // A full disk can show up while creating, writing or closing, so it is tested before the
    // operation is looked at. The same holds for the quota below.
    if (code == ENOSPC) return "на диске нет места для файла " + out;
#ifdef EDQUOT
    // Not every platform defines EDQUOT, hence the condition around this test.
    if (code == EDQUOT) return "превышена дисковая квота: файлу " + out + " не хватило места";
#endif
    switch (failure.operation()) {
        case FileOperation::Open: return creationCause(code, request);
        case FileOperation::Rename:
            // A single file mounted on its own cannot be replaced by a rename from its folder.
            // Repeating the command would fail in the same way, so the text advises another output
            // file.
            if (code == EXDEV || code == EBUSY) {
                return "файл " + out + " нельзя заменить: он подключён отдельно от своей папки (это другая файловая "
                       "система, например файл, подключённый в контейнер по отдельности); запишите результат в другой "
                       "файл";
            }
            if (code == EACCES || code == EPERM) return "нет прав заменить файл " + out + " в папке " + folderOf(request.outFile);
            return "файл " + out + " не удалось заменить (" + systemReasonText(code) + ")";
        case FileOperation::SetAttributes:
            return "новому файлу не удалось передать владельца и права доступа файла " + out + " (" +
                   systemReasonText(code) + ")";
        default: return "файл " + out + " не удалось записать (" + systemReasonText(code) + ")";
    }
}

// The handlers go from particular to general. std::exception has to stay below the named types, or
// it would take those derived from it and their wording would be lost.
std::string causeOf(const std::exception_ptr& failure, const FileCipherRequest& request) {
    if (!failure) return "входной файл пропал, или выходной файл появился, пока команда начиналась";
    try {
        std::rethrow_exception(failure);
    } catch (const EmptyInputFileError&) {
        return "входной файл " + quoted(request.inFile) + " пуст";
    } catch (const InputFileChangedError&) {
        return "входной файл " + quoted(request.inFile) +
               " стал короче, пока его читали: его меняет другая программа. Дождитесь, пока она закончит, и "
               "повторите команду";
    } catch (const Base64InputError&) {
        return "во входном файле " + quoted(request.inFile) + " нет текста Base64";
    } catch (const FileError& fileError) {
        return readsTheInput(fileError, request) ? inputCause(fileError, request) : outputCause(fileError, request);
    } catch (const std::exception& other) {
        return unexpectedFailureReason(other);
    } catch (...) {
        // Catches what is not a std::exception, so that the rethrown failure cannot leave this
        // function.
        return "непредвиденная ошибка";
    }
}

}  // namespace

// For example, encrypting "a.bin" to "out/b.bin" with ENOENT on opening the new file goes through
// outputCause and creationCause. The message then says that the folder "out" does not exist and,
// with outputExisted false, that "out/b.bin" was not created.
std::string fileCipherFailureText(const FileCipherRequest& request, const std::exception_ptr& failure,
                                  bool outputExisted) {
    const bool encrypting = request.direction == FileCipherDirection::Encrypt;
    return std::string("Не удалось ") + (encrypting ? "зашифровать" : "расшифровать") + " файл " +
           quoted(request.inFile) + " в " + quoted(request.outFile) + ": " + causeOf(failure, request) + ". Файл " +
           quoted(request.outFile) + (outputExisted ? " не изменён." : " не создан.") + "\n";
}

}  // namespace kestravon::cli
