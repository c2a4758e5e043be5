#include "text/SystemFailureText.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "text/QuotedText.h"

namespace kestravon {
namespace {

Phrase operationText(FileOperation operation) {
    switch (operation) {
        case FileOperation::Open: return {"Не удалось открыть файл ", "Could not open the file "};
        case FileOperation::Read: return {"Не удалось прочитать файл ", "Could not read the file "};
        case FileOperation::Write: return {"Не удалось записать файл ", "Could not write the file "};
        case FileOperation::Flush:
            return {"Не удалось сохранить на диск файл ", "Could not save to the disk the file "};
        case FileOperation::Truncate:
            return {"Не удалось изменить длину файла ", "Could not change the length of the file "};
        case FileOperation::Rename: return {"Не удалось заменить файл ", "Could not replace the file "};
        case FileOperation::Remove: return {"Не удалось удалить файл ", "Could not remove the file "};
        case FileOperation::Lock: return {"Не удалось заблокировать файл ", "Could not lock the file "};
        case FileOperation::Inspect: return {"Не удалось получить сведения о файле ", "Could not inspect the file "};
        case FileOperation::Close: return {"Не удалось закрыть файл ", "Could not close the file "};
        case FileOperation::SetAttributes:
            return {"Не удалось передать права доступа и владельца файлу ",
                    "Could not give the permissions and the owner to the file "};
        case FileOperation::List:
            return {"Не удалось прочитать содержимое папки ", "Could not read the contents of the folder "};
    }
    return {"Ошибка при работе с файлом ", "A failure with the file "};
}

Phrase systemReason(int errorCode) {
    switch (errorCode) {
        case ENOENT: return {"файл или папка не существует", "no such file or folder"};
        case ENOTDIR: return {"часть пути не является папкой", "a part of the path is not a folder"};
        case EISDIR: return {"это папка, а не файл", "it is a folder, not a file"};
        case EINVAL: return {"это не обычный файл", "it is not an ordinary file"};
        case EACCES:
        case EPERM: return {"нет прав доступа", "permission denied"};
        case EROFS: return {"диск доступен только для чтения", "the disk is read-only"};
        case ENOSPC: return {"на диске нет свободного места", "no space left on the disk"};
#ifdef EDQUOT  // not on Windows
        case EDQUOT: return {"превышена дисковая квота", "the disk quota is exceeded"};
#endif
        case EFBIG: return {"файл слишком велик", "the file is too large"};
        case EIO: return {"ошибка ввода-вывода", "input/output error"};
        case EBUSY:
        case ETXTBSY: return {"файл занят другой программой", "the file is busy in another program"};
        case ENAMETOOLONG: return {"слишком длинный путь", "the path is too long"};
        case ELOOP: return {"слишком много символических ссылок в пути", "too many symbolic links in the path"};
        case EMFILE:
        case ENFILE: return {"открыто слишком много файлов", "too many open files"};
        case EEXIST: return {"файл уже существует", "the file exists already"};
        case EXDEV:
            return {"файл и его новое место на разных файловых системах",
                    "the file and its new place are on different file systems"};
        case ENOTEMPTY: return {"папка не пуста", "the folder is not empty"};
        case EMLINK: return {"слишком много ссылок на файл", "too many links to the file"};
        case EINTR: return {"операция прервана сигналом", "the call was interrupted by a signal"};
        case EAGAIN: return {"ресурс временно недоступен", "the resource is unavailable for now"};
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK: return {"ресурс временно недоступен", "the resource is unavailable for now"};
#endif
        case EBADF: return {"файл не открыт (поток закрыт)", "the file is not open (the stream is closed)"};
        case EPIPE: return {"читающая сторона канала закрыта", "the reading end of the pipe is closed"};
        case ENOSYS: return {"операция не поддерживается системой", "the system does not support the call"};
        case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
        case EOPNOTSUPP:
#endif
            return {"операция не поддерживается файловой системой", "the file system does not support the call"};
        case ENXIO:
        case ENODEV: return {"устройство недоступно", "the device is unavailable"};
        case ESPIPE:
            return {"это канал или устройство, а не файл на диске", "it is a pipe or a device, not a file on a disk"};
        case ENOTTY: return {"это не терминал", "it is not a terminal"};
        case ENOMEM: return kOutOfMemoryReason;
        case EFAULT: return {"неверный адрес в памяти", "a bad address in memory"};
        case EOVERFLOW: return {"файл слишком велик для этой операции", "the file is too large for this call"};
        case ENOLCK: return {"система не может больше заблокировать файлов", "the system can lock no more files"};
        case EDEADLK: return {"блокировка привела бы к взаимной блокировке", "the lock would cause a deadlock"};
        case ERANGE: return {"значение вне допустимых пределов", "a value out of range"};
        case EILSEQ: return {"недопустимая последовательность байтов", "an invalid byte sequence"};
        case ECANCELED: return {"операция отменена", "the call was cancelled"};
        case ETIMEDOUT: return {"время ожидания истекло", "the wait timed out"};
        case ENOTCONN: return {"файловая система отключена", "the file system is disconnected"};
        case ECONNRESET:
        case ECONNABORTED: return {"соединение с файловой системой разорвано", "the file system's connection broke"};
        case ENOBUFS: return {"не хватает системной памяти для буферов", "the system has no memory for buffers"};
        case EDOM: return {"недопустимый аргумент операции", "an invalid argument of the call"};
        case E2BIG: return {"слишком длинный список аргументов", "the argument list is too long"};
        case ECHILD: return {"нет дочернего процесса", "no child process"};
        case ESRCH: return {"нет такого процесса", "no such process"};
#ifdef ESTALE  // not on Windows
        case ESTALE: return {"файл на сетевом диске больше недоступен", "the file on the network disk is gone"};
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH: return {"сетевой диск недоступен", "the network disk is unreachable"};
        case ENOMEDIUM: return {"в устройстве нет носителя", "no medium in the device"};
        case EREMOTEIO: return {"ошибка ввода-вывода на удалённом устройстве", "input/output error on a remote device"};
        case EUCLEAN: return {"файловая система повреждена", "the file system is damaged"};
        case ENOKEY:
        case EKEYREVOKED:
        case EKEYEXPIRED:
        case EKEYREJECTED: return {"нет ключа для зашифрованной папки", "no key for the encrypted folder"};
        case ENODATA: return {"нет данных", "no data"};
        case ETIME: return {"время ожидания истекло", "the wait timed out"};
#endif
        case 0: return {"система не назвала причину", "the system gave no reason"};
        default: return {"системная ошибка номер {}", "system error number {}"};
    }
}

}  // namespace

std::string systemReasonText(int errorCode, Language language) {
    return systemReason(errorCode).in(language, {std::to_string(errorCode)});
}

std::string fileErrorText(const FileError& failure, Language language) {
    if (failure.isReadOnlyFile()) {
        return Phrase{
            "Файл {} доступен только для чтения: его права доступа никому не разрешают запись (в Windows "
            "у него стоит атрибут «Только чтение»), и программа не меняет его даже для root. Чтобы "
            "разрешить запись, дайте это право владельцу (chmod u+w; в Windows снимите флажок «Только "
            "чтение» в свойствах файла) и повторите команду.",
            "The file {} is read-only: its permission bits let nobody write it (on Windows it has the "
            "attribute Read-only), and the program does not change it, not even for root. To allow "
            "writing, give that right to the owner (chmod u+w; on Windows clear Read-only in the file's "
            "properties) and run the command again."}
            .in(language, {quotedText(failure.path(), language)});
    }
    return operationText(failure.operation()).in(language) + quotedText(failure.path(), language) + ": " +
           systemReasonText(failure.errorCode(), language) + ".";
}

std::string unforeseenFailureText(const std::exception& failure, Language language) {
    return Phrase{"Команда не выполнена: {}.", "The command was not carried out: {}."}.in(
        language, {unexpectedFailureReason(failure, language)});
}

std::string unexpectedFailureReason(const std::exception& failure, Language language) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&failure)) {
        return quotedText(fileError->path(), language) + ": " + systemReasonText(fileError->errorCode(), language);
    }
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&failure)) {
        return systemReasonText(systemError->code().value(), language);
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return systemReasonText(ENOMEM, language);
    return failure.what();
}

}  // namespace kestravon
