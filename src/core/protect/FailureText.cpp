#include "protect/FailureText.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>
#include <variant>

#include "platform/Utf8.h"
#include "protect/CommandText.h"
#include "protect/HeadCommandError.h"
#include "protect/HexKeyToString.h"
#include "protect/MissingKey.h"
#include "protect/QuotedPath.h"
#include "protect/RekeyError.h"
#include "protect/RussianPlural.h"

namespace kestravon {
namespace {

const char* const kFileUnchanged = " Файл не изменён.";

std::string quoted(const std::string& path) { return quotedPath(path); }

std::string unitName(char16_t unit) {
    switch (unit) {
        case u'\n':
        case u'\r':
        case 0x2028:
        case 0x2029: return "перевод строки";
        case u' ': return "пробел";
        case u'\t': return "табуляция";
        case 0xA0: return "неразрывный пробел";
        default: break;
    }
    if (unit < 0x20 || unit == 0x7F) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unit));
        return std::string("управляющий символ ") + code;
    }
    return "«" + toUtf8(std::u16string_view(&unit, 1)) + "»";
}

// How the texts name the key they speak of: the one key of a command, or one of the two of a re-keying.
struct KeyName {
    const char* nominative;
    const char* genitive;
};
constexpr KeyName kTheKey{"Ключ", "Ключа"};

KeyName nameOf(RekeyKey key) {
    return key == RekeyKey::Old ? KeyName{"Старый ключ", "Старого ключа"} : KeyName{"Новый ключ", "Нового ключа"};
}

std::string keyTextErrorText(const KeyTextError& failure, KeyName key = kTheKey) {
    const std::string position = std::to_string(failure.position());
    const std::string unrecognised = std::string(key.nominative) + " не распознан: ";
    if (const auto unit = failure.badUnit()) {
        return unrecognised + "в позиции " + position + " стоит " + unitName(*unit) +
               ", а ключ должен состоять только из шестнадцатеричных цифр (0–9, A–F)." + kFileUnchanged;
    }
    return unrecognised + "в ключе " + countedRussian(failure.textLength(), kCharactersCounted) +
           ", и он обрывается посреди байта (позиция " + position + "). Проверьте, что ключ скопирован целиком." +
           kFileUnchanged;
}

std::string missingKeyText(const MissingKeyError& failure, KeyName key = kTheKey) {
    const std::string given = failure.keyTextLength() == 0
                                  ? std::string(key.nominative) + " не задан."
                                  : std::string(key.genitive) + " нет: в тексте ключа всего " +
                                        countedRussian(failure.keyTextLength(), kCharactersCounted) +
                                        ", а из текста короче трёх символов ключ не получается.";
    return given + " Ключ — это 1 024 шестнадцатеричные цифры: создайте новый или вставьте сохранённый." +
           kFileUnchanged;
}

std::string rekeyKeyErrorText(const RekeyKeyError& failure) {
    const KeyName key = nameOf(failure.key());
    if (const auto* missing = std::get_if<MissingKeyError>(&failure.cause())) return missingKeyText(*missing, key);
    return keyTextErrorText(std::get<KeyTextError>(failure.cause()), key);
}

std::string weakNewKeyText(const WeakNewKeyError& failure) {
    return "Новый ключ слабый: " + weakKeyExplanation(failure.ownByteUnits()) +
           " Ключ меняют, чтобы защитить файл лучше, поэтому слабый новый ключ не принимается. Надёжный ключ создаёт "
           "кнопка 'сгенерировать' окна программы или команда kestravon-cli genkey." +
           kFileUnchanged;
}

std::string tooShortToRekeyText(const TooShortToRekeyError& failure) {
    const std::string head = countedRussian(kProtectedHeadSize, kBytesCounted);
    return "Файл БД " + quoted(failure.path()) + shortFileLengthText(failure.fileLength()) +
           ". Зашифрованный файл не бывает короче: шифрование дополняет файл до " + head +
           ". Значит, этот файл не зашифрован, и ключа, который можно сменить, у него нет." + kFileUnchanged;
}

std::string operationText(FileOperation operation) {
    switch (operation) {
        case FileOperation::Open: return "Не удалось открыть файл ";
        case FileOperation::Read: return "Не удалось прочитать файл ";
        case FileOperation::Write: return "Не удалось записать файл ";
        case FileOperation::Flush: return "Не удалось сохранить на диск файл ";
        case FileOperation::Truncate: return "Не удалось изменить длину файла ";
        case FileOperation::Rename: return "Не удалось заменить файл ";
        case FileOperation::Remove: return "Не удалось удалить файл ";
        case FileOperation::Lock: return "Не удалось заблокировать файл ";
        case FileOperation::Inspect: return "Не удалось получить сведения о файле ";
        case FileOperation::Close: return "Не удалось закрыть файл ";
        case FileOperation::SetAttributes: return "Не удалось передать права доступа и владельца файлу ";
        case FileOperation::List: return "Не удалось прочитать содержимое папки ";
    }
    return "Ошибка при работе с файлом ";
}

std::string databaseInUseText(const DatabaseInUseError& failure) {
    return "База данных открыта в другой программе: рядом с ней лежит файл блокировки Access " +
           quoted(failure.path()) +
           ". Закройте базу данных во всех программах и повторите команду. Если она нигде не открыта, файл "
           "блокировки остался после сбоя: удалите его." + kFileUnchanged;
}

const char* const kCheckThenRemoveJournal =
    " Проверьте файл БД (при необходимости восстановите его из резервной копии), затем удалите служебный файл.";

// Why a journal that may be of this program's own making was not applied to the file beside it.
const char* journalMismatchText(UnusableJournalError::Reason reason) {
    switch (reason) {
        case UnusableJournalError::Reason::Damaged: return ", но он повреждён";
        case UnusableJournalError::Reason::EarlierVersion:
            return ", но он записан прежней версией программы, и по нему нельзя убедиться, что он относится "
                   "именно к этому файлу в его нынешнем виде";
        case UnusableJournalError::Reason::OtherFile:
            return ", но он записан для другого файла: файл под этим именем с тех пор заменён (например, поверх него "
                   "восстановлена резервная копия или скопирован другой файл), или журнал перенесён сюда от другого "
                   "файла";
        case UnusableJournalError::Reason::DoesNotFit:
            return ", но он не подходит к файлу БД: длина файла не та, что записана в журнале (возможно, файл с тех "
                   "пор заменён)";
        case UnusableJournalError::Reason::HeadChanged:
            return ", но начало файла БД с тех пор изменено: в нём есть участки, которых не было ни до прерванной "
                   "команды, ни после неё (файл открывали и меняли, или поверх него восстановлена резервная копия)";
        default: return nullptr;
    }
}

// What stands under the journal's name when it cannot be trusted to be a journal of this program at all.
const char* untrustedJournalText(UnusableJournalError::Reason reason) {
    switch (reason) {
        case UnusableJournalError::Reason::NotOrdinaryFile: return "не обычный файл (а папка, устройство или канал)";
        case UnusableJournalError::Reason::SymbolicLink: return "символическая ссылка";
        case UnusableJournalError::Reason::ForeignOwner:
            return "файл другого пользователя (не владельца файла БД и не того, кто выполняет команду)";
        default: return "";
    }
}

std::string unusableJournalText(const UnusableJournalError& failure) {
    if (const char* why = journalMismatchText(failure.reason())) {
        return "Рядом с файлом БД лежит служебный файл журнала " + quoted(failure.path()) +
               ", оставшийся от прерванной команды" + why +
               ". По такому журналу программа файл БД не восстанавливает." + kFileUnchanged +
               " Журнал оставлен на месте." + kCheckThenRemoveJournal;
    }
    return "Рядом с файлом БД под именем журнала прерванной команды лежит " + quoted(failure.path()) + ", но это " +
           untrustedJournalText(failure.reason()) +
           ". Такой журнал программа не применяет: его мог положить туда кто угодно, кто может создавать файлы в "
           "этой папке." + kFileUnchanged +
           " Если вы не прерывали команду над этим файлом, удалите его; если прерывали, проверьте файл БД (при "
           "необходимости восстановите его из резервной копии), затем удалите служебный файл.";
}

std::string missingDatabaseText(const MissingDatabaseError& failure) {
    std::string text = "Файл БД " + quoted(failure.path()) + " не найден." + kFileUnchanged;
    if (!failure.journalPath()) return text;
    return text + " Рядом с этим именем лежит служебный файл журнала " + quoted(*failure.journalPath()) +
           ", оставшийся от прерванной команды: в нём сохранено исходное начало файла БД (его первые 65 536 байт) "
           "и его прежняя длина. Если файл БД переименован или перемещён, верните его под это имя и повторите "
           "команду: она завершит или отменит прерванную. Если файл БД больше не нужен, удалите и журнал.";
}

std::string headWriteErrorText(const HeadWriteError& failure) {
    if (failure.restored()) {
        return fileErrorText(failure.cause()) + " Исходное содержимое восстановлено." + kFileUnchanged;
    }
    return fileErrorText(failure.cause()) +
           " Восстановить исходное содержимое сразу тоже не удалось: первые 65 536 байт файла " +
           quoted(failure.cause().path()) +
           " могут быть повреждены. Журнал с исходным содержимым сохранён рядом с файлом, и следующая команда над "
           "этим файлом восстановит его; если это не удастся, восстановите файл из резервной копии.";
}

// What the database holds, settled, when only its journal could not be removed.
std::string settledStateText(const JournalRemoveError& failure) {
    const bool rekeying = failure.direction() == HeadDirection::Rekey;
    if (failure.settled() == JournalRemoveError::Settled::Original) {
        return rekeying ? "Файл БД в точности такой, каким был до команды (зашифрован старым ключом)"
                        : "Файл БД в точности такой, каким был до команды";
    }
    switch (failure.direction()) {
        case HeadDirection::Protect: return "Файл БД зашифрован полностью";
        case HeadDirection::Unprotect: return "Файл БД расшифрован полностью";
        case HeadDirection::Rekey: return "Ключ сменён полностью: файл БД зашифрован новым ключом";
    }
    return {};
}

std::string journalRemoveErrorText(const JournalRemoveError& failure) {
    return settledStateText(failure) + ", но служебный файл журнала удалить не удалось. " +
           fileErrorText(failure.cause()) + " Следующая команда над этим файлом только удалит журнал.";
}

// How a database is worked with in a run.
const char* const kInARun = "через kestravon-cli run или в приложении с библиотекой Kestravon";

std::string runInProgressText(const RunInProgressError& failure) {
    return "Файл БД " + quoted(failure.path()) + " сейчас расшифрован: с ним работает программа (" + kInARun +
           "). Дождитесь, пока она завершится, и повторите команду: обычно файл к тому времени снова зашифрован, а "
           "если работу прервали, его зашифрует команда с ключом." + kFileUnchanged;
}

std::string interruptedRunText(const InterruptedRunError& failure) {
    const std::string settled = failure.recovery() ? settledCommandText(*failure.recovery(), failure.path()) + " " : "";
    return settled + "Файл БД " + quoted(failure.path()) + " лежит на диске расшифрованным: работа с ним (" + kInARun +
           ") была прервана прежде, чем он был снова зашифрован. Зашифруйте его тем же ключом, которым он был "
           "зашифрован: кнопкой «шифровать» или командой kestravon-cli protect." +
           (failure.recovery() ? "" : kFileUnchanged);
}

const char* const kCheckThenRemoveMarker =
    "проверьте, зашифрован ли файл БД (kestravon-cli check скажет, похож ли он на незашифрованную базу данных "
    "Access), удалите служебный файл и, если файл не зашифрован, зашифруйте его тем же ключом, что и прежде.";

std::string unusableRunMarkerText(const UnusableRunMarkerError& failure) {
    using Reason = UnusableRunMarkerError::Reason;
    const std::string marker = quoted(failure.path());
    switch (failure.reason()) {
        case Reason::Damaged:
        case Reason::OtherFile:
            return "Рядом с файлом БД лежит служебный файл метки " + marker +
                   ", оставшейся от прерванной работы с ним (" + kInARun + "), " +
                   (failure.reason() == Reason::Damaged
                        ? "но она повреждена"
                        : "но она записана для другого файла: файл под этим именем с тех пор заменён (например, "
                          "программа сжала базу данных в новый файл, или поверх неё восстановлена резервная копия), "
                          "или метка перенесена сюда от другого файла") +
                   ". По такой метке нельзя узнать, зашифрован ли файл." + kFileUnchanged +
                   " Метка оставлена на месте: " + kCheckThenRemoveMarker;
        case Reason::NotOrdinaryFile:
        case Reason::SymbolicLink:
        case Reason::ForeignOwner: break;
    }
    const char* what = failure.reason() == Reason::SymbolicLink ? "символическая ссылка"
                       : failure.reason() == Reason::ForeignOwner
                           ? "файл другого пользователя (не владельца файла БД и не того, кто выполняет команду)"
                           : "не обычный файл (а папка, устройство или канал)";
    return "Рядом с файлом БД под именем метки прерванной работы с ним лежит " + marker + ", но это " + what +
           ". Такую метку программа не принимает: её мог положить туда кто угодно, кто может создавать файлы в этой "
           "папке." + kFileUnchanged + " Если с файлом не работали " + kInARun + ", удалите её; если работали, " +
           kCheckThenRemoveMarker;
}

}  // namespace

std::string systemReasonText(int errorCode) {
    switch (errorCode) {
        case ENOENT: return "файл или папка не существует";
        case ENOTDIR: return "часть пути не является папкой";
        case EISDIR: return "это папка, а не файл";
        case EINVAL: return "это не обычный файл";
        case EACCES:
        case EPERM: return "нет прав доступа";
        case EROFS: return "диск доступен только для чтения";
        case ENOSPC: return "на диске нет свободного места";
#ifdef EDQUOT  // not on Windows
        case EDQUOT: return "превышена дисковая квота";
#endif
        case EFBIG: return "файл слишком велик";
        case EIO: return "ошибка ввода-вывода";
        case EBUSY:
        case ETXTBSY: return "файл занят другой программой";
        case ENAMETOOLONG: return "слишком длинный путь";
        case ELOOP: return "слишком много символических ссылок в пути";
        case EMFILE:
        case ENFILE: return "открыто слишком много файлов";
        case EEXIST: return "файл уже существует";
        case EXDEV: return "файл и его новое место на разных файловых системах";
        case ENOTEMPTY: return "папка не пуста";
        case EMLINK: return "слишком много ссылок на файл";
        case EINTR: return "операция прервана сигналом";
        case EAGAIN: return "ресурс временно недоступен";
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK: return "ресурс временно недоступен";
#endif
        case EBADF: return "файл не открыт (поток закрыт)";
        case EPIPE: return "читающая сторона канала закрыта";
        case ENOSYS: return "операция не поддерживается системой";
        case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
        case EOPNOTSUPP:
#endif
            return "операция не поддерживается файловой системой";
        case ENXIO:
        case ENODEV: return "устройство недоступно";
        case ESPIPE: return "это канал или устройство, а не файл на диске";
        case ENOTTY: return "это не терминал";
        case ENOMEM: return "недостаточно памяти";
        case EFAULT: return "неверный адрес в памяти";
        case EOVERFLOW: return "файл слишком велик для этой операции";
        case ENOLCK: return "система не может больше заблокировать файлов";
        case EDEADLK: return "блокировка привела бы к взаимной блокировке";
        case ERANGE: return "значение вне допустимых пределов";
        case EILSEQ: return "недопустимая последовательность байтов";
        case ECANCELED: return "операция отменена";
        case ETIMEDOUT: return "время ожидания истекло";
        case ENOTCONN: return "файловая система отключена";
        case ECONNRESET:
        case ECONNABORTED: return "соединение с файловой системой разорвано";
        case ENOBUFS: return "не хватает системной памяти для буферов";
        case EDOM: return "недопустимый аргумент операции";
        case E2BIG: return "слишком длинный список аргументов";
        case ECHILD: return "нет дочернего процесса";
        case ESRCH: return "нет такого процесса";
#ifdef ESTALE  // not on Windows
        case ESTALE: return "файл на сетевом диске больше недоступен";
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH: return "сетевой диск недоступен";
        case ENOMEDIUM: return "в устройстве нет носителя";
        case EREMOTEIO: return "ошибка ввода-вывода на удалённом устройстве";
        case EUCLEAN: return "файловая система повреждена";
        case ENOKEY:
        case EKEYREVOKED:
        case EKEYEXPIRED:
        case EKEYREJECTED: return "нет ключа для зашифрованной папки";
        case ENODATA: return "нет данных";
        case ETIME: return "время ожидания истекло";
#endif
        case 0: return "система не назвала причину";
        default: return "системная ошибка номер " + std::to_string(errorCode);
    }
}

std::string fileErrorText(const FileError& failure) {
    return operationText(failure.operation()) + quoted(failure.path()) + ": " +
           systemReasonText(failure.errorCode()) + ".";
}

std::string headCommandFailureText(const std::exception& failure) {
    if (const auto* keyError = dynamic_cast<const KeyTextError*>(&failure)) return keyTextErrorText(*keyError);
    if (const auto* noKey = dynamic_cast<const MissingKeyError*>(&failure)) return missingKeyText(*noKey);
    if (const auto* rekeyKey = dynamic_cast<const RekeyKeyError*>(&failure)) return rekeyKeyErrorText(*rekeyKey);
    if (const auto* weak = dynamic_cast<const WeakNewKeyError*>(&failure)) return weakNewKeyText(*weak);
    if (dynamic_cast<const SameKeyError*>(&failure)) {
        return std::string("Новый ключ совпадает со старым: из обоих получается один и тот же ключ RC4 (тексты "
                           "ключей могут различаться, например регистром букв или цифрами в конце, которые не "
                           "читаются), и смена ключа ничего бы не изменила.") +
               kFileUnchanged;
    }
    if (const auto* tooShort = dynamic_cast<const TooShortToRekeyError*>(&failure)) {
        return tooShortToRekeyText(*tooShort);
    }
    if (dynamic_cast<const NoDatabasePathError*>(&failure)) {
        return "Не указан путь к файлу БД. Выберите файл кнопкой 'открыть' или введите путь.";
    }
    if (const auto* missing = dynamic_cast<const MissingDatabaseError*>(&failure)) return missingDatabaseText(*missing);
    if (const auto* inUse = dynamic_cast<const DatabaseInUseError*>(&failure)) return databaseInUseText(*inUse);
    if (const auto* locked = dynamic_cast<const DatabaseLockedError*>(&failure)) {
        return "С файлом БД " + quoted(locked->path()) +
               " сейчас работает другая программа: файл заблокирован. Дождитесь, пока она закончит, и повторите "
               "команду." + kFileUnchanged;
    }
    if (const auto* unusable = dynamic_cast<const UnusableJournalError*>(&failure)) return unusableJournalText(*unusable);
    if (const auto* fileError = dynamic_cast<const FileError*>(&failure)) {
        return fileErrorText(*fileError) + kFileUnchanged;
    }
    if (const auto* journalError = dynamic_cast<const JournalCreateError*>(&failure)) {
        return "Рядом с файлом БД не удалось создать служебный файл журнала. " + fileErrorText(journalError->cause()) +
               " Без журнала программа не меняет файл БД, чтобы сбой не мог его испортить." + kFileUnchanged;
    }
    if (const auto* writeError = dynamic_cast<const HeadWriteError*>(&failure)) return headWriteErrorText(*writeError);
    if (const auto* recoveryError = dynamic_cast<const RecoveryError*>(&failure)) {
        return "Не удалось восстановить файл БД после прерванной команды. " + fileErrorText(recoveryError->cause()) +
               " Первые 65 536 байт файла могут быть повреждены. Журнал с исходным содержимым сохранён, и следующая "
               "команда над этим файлом попробует ещё раз; если это не поможет, восстановите файл из резервной копии.";
    }
    if (const auto* removeError = dynamic_cast<const JournalRemoveError*>(&failure)) {
        return journalRemoveErrorText(*removeError);
    }
    if (const auto* inRun = dynamic_cast<const RunInProgressError*>(&failure)) return runInProgressText(*inRun);
    if (const auto* interrupted = dynamic_cast<const InterruptedRunError*>(&failure)) {
        return interruptedRunText(*interrupted);
    }
    if (const auto* marker = dynamic_cast<const UnusableRunMarkerError*>(&failure)) {
        return unusableRunMarkerText(*marker);
    }
    if (const auto* markerError = dynamic_cast<const RunMarkerCreateError*>(&failure)) {
        return "Рядом с файлом БД не удалось создать служебный файл метки работы с ним. " +
               fileErrorText(markerError->cause()) +
               " Без метки программа не расшифровывает файл БД: если работа прервётся, по метке следующая команда "
               "узнает, что файл остался расшифрованным." + kFileUnchanged;
    }
    if (const auto* markerError = dynamic_cast<const RunMarkerRemoveError*>(&failure)) {
        return "Файл БД снова зашифрован полностью, но служебный файл метки работы с ним удалить не удалось. " +
               fileErrorText(markerError->cause()) + " Следующая команда над этим файлом только удалит метку и журнал.";
    }
    return "Команда не выполнена: " + unexpectedFailureReason(failure) + "." + kFileUnchanged;
}

std::string unexpectedFailureReason(const std::exception& failure) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&failure)) {
        return quoted(fileError->path()) + ": " + systemReasonText(fileError->errorCode());
    }
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&failure)) {
        return systemReasonText(systemError->code().value());
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return "недостаточно памяти";
    return failure.what();
}

std::string keyGenerationFailureText(const RandomSourceError& failure) {
    return "Не удалось создать ключ: система не выдала случайные числа (" + systemReasonText(failure.errorCode()) +
           "). Ключ в поле не изменён.";
}

}  // namespace kestravon
