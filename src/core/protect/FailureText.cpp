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
#include "protect/QuotedText.h"
#include "protect/RekeyError.h"
#include "protect/RussianPlural.h"

namespace kestravon {
namespace {

const char* const kFileUnchanged = " Файл не изменён.";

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
    return "Файл БД " + quotedText(failure.path()) + shortFileLengthText(failure.fileLength()) +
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
           quotedText(failure.path()) +
           ". Закройте базу данных во всех программах и повторите команду. Если она нигде не открыта, файл "
           "блокировки остался после сбоя: удалите его." + kFileUnchanged;
}

const char* const kCheckThenRemoveJournal =
    " Проверьте файл БД (при необходимости восстановите его из резервной копии), затем удалите служебный файл.";

// Why a journal was not applied to the file beside it: either it may be of this program's own making but
// does not fit the file (what follows "оставшийся от прерванной команды"), or what stands under the
// journal's name cannot be trusted to be a journal of this program at all (what follows "это").
struct JournalProblem {
    bool trusted;
    const char* text;
};

JournalProblem journalProblem(UnusableJournalError::Reason reason) {
    using Reason = UnusableJournalError::Reason;
    switch (reason) {
        case Reason::Damaged: return {true, ", но он повреждён"};
        case Reason::EarlierVersion:
            return {true,
                    ", но он записан прежней версией программы, и по нему нельзя убедиться, что он относится именно к "
                    "этому файлу в его нынешнем виде"};
        case Reason::OtherFile:
            return {true,
                    ", но он записан для другого файла: файл под этим именем с тех пор заменён (например, поверх него "
                    "восстановлена резервная копия или скопирован другой файл), или журнал перенесён сюда от другого "
                    "файла"};
        case Reason::DoesNotFit:
            return {true,
                    ", но он не подходит к файлу БД: длина файла не та, что записана в журнале (возможно, файл с тех "
                    "пор заменён)"};
        case Reason::HeadChanged:
            return {true,
                    ", но начало файла БД с тех пор изменено: в нём есть участки, которых не было ни до прерванной "
                    "команды, ни после неё (файл открывали и меняли, или поверх него восстановлена резервная копия)"};
        case Reason::NotOrdinaryFile: return {false, "не обычный файл (а папка, устройство или канал)"};
        case Reason::SymbolicLink: return {false, "символическая ссылка"};
        case Reason::ForeignOwner:
            return {false, "файл другого пользователя (не владельца файла БД и не того, кто выполняет команду)"};
    }
    return {false, "не журнал этой программы"};
}

std::string unusableJournalText(const UnusableJournalError& failure) {
    const JournalProblem problem = journalProblem(failure.reason());
    if (problem.trusted) {
        return "Рядом с файлом БД лежит служебный файл журнала " + quotedText(failure.path()) +
               ", оставшийся от прерванной команды" + problem.text +
               ". По такому журналу программа файл БД не восстанавливает." + kFileUnchanged +
               " Журнал оставлен на месте." + kCheckThenRemoveJournal;
    }
    return "Рядом с файлом БД под именем журнала прерванной команды лежит " + quotedText(failure.path()) + ", но это " +
           problem.text +
           ". Такой журнал программа не применяет: его мог положить туда кто угодно, кто может создавать файлы в "
           "этой папке." + kFileUnchanged +
           " Если вы не прерывали команду над этим файлом, удалите его; если прерывали, проверьте файл БД (при "
           "необходимости восстановите его из резервной копии), затем удалите служебный файл.";
}

std::string missingDatabaseText(const MissingDatabaseError& failure) {
    std::string text = "Файл БД " + quotedText(failure.path()) + " не найден." + kFileUnchanged;
    if (!failure.journalPath()) return text;
    return text + " Рядом с этим именем лежит служебный файл журнала " + quotedText(*failure.journalPath()) +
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
           quotedText(failure.cause().path()) +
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
    return "Файл БД " + quotedText(failure.path()) + " сейчас расшифрован: с ним работает программа (" + kInARun +
           "). Дождитесь, пока она завершится, и повторите команду: обычно файл к тому времени снова зашифрован, а "
           "если работу прервали, его зашифрует команда с ключом." + kFileUnchanged;
}

std::string interruptedRunText(const InterruptedRunError& failure) {
    const std::string settled = failure.recovery() ? settledCommandText(*failure.recovery(), failure.path()) + " " : "";
    return settled + "Файл БД " + quotedText(failure.path()) + " лежит на диске расшифрованным: работа с ним (" + kInARun +
           ") была прервана прежде, чем он был снова зашифрован. Зашифруйте его тем же ключом, которым он был "
           "зашифрован: кнопкой «шифровать» или командой kestravon-cli protect." +
           (failure.recovery() ? "" : kFileUnchanged);
}

const char* const kCheckThenRemoveMarker =
    "проверьте, зашифрован ли файл БД (kestravon-cli check скажет, похож ли он на незашифрованную базу данных "
    "Access), удалите служебный файл и, если файл не зашифрован, зашифруйте его тем же ключом, что и прежде.";

std::string unusableRunMarkerText(const UnusableRunMarkerError& failure) {
    using Reason = UnusableRunMarkerError::Reason;
    const std::string marker = quotedText(failure.path());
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
    return operationText(failure.operation()) + quotedText(failure.path()) + ": " +
           systemReasonText(failure.errorCode()) + ".";
}

std::string headCommandFailureText(const HeadCommandError& failure) {
    // Each kind belongs to exactly one class of failure.
    using Kind = HeadCommandError::Kind;
    switch (failure.kind()) {
        case Kind::MissingKey: return missingKeyText(static_cast<const MissingKeyError&>(failure));
        case Kind::KeyText: return keyTextErrorText(static_cast<const KeyTextError&>(failure));
        case Kind::RekeyKey: return rekeyKeyErrorText(static_cast<const RekeyKeyError&>(failure));
        case Kind::WeakNewKey: return weakNewKeyText(static_cast<const WeakNewKeyError&>(failure));
        case Kind::SameKey:
            return std::string("Новый ключ совпадает со старым: из обоих получается один и тот же ключ RC4 (тексты "
                               "ключей могут различаться, например регистром букв или цифрами в конце, которые не "
                               "читаются), и смена ключа ничего бы не изменила.") +
                   kFileUnchanged;
        case Kind::NoDatabasePath:
            return "Не указан путь к файлу БД. Выберите файл кнопкой 'открыть' или введите путь.";
        case Kind::MissingDatabase: return missingDatabaseText(static_cast<const MissingDatabaseError&>(failure));
        case Kind::DatabaseInUse: return databaseInUseText(static_cast<const DatabaseInUseError&>(failure));
        case Kind::DatabaseLocked:
            return "С файлом БД " + quotedText(static_cast<const DatabaseLockedError&>(failure).path()) +
                   " сейчас работает другая программа: файл заблокирован. Дождитесь, пока она закончит, и повторите "
                   "команду." + kFileUnchanged;
        case Kind::UnusableJournal: return unusableJournalText(static_cast<const UnusableJournalError&>(failure));
        case Kind::TooShortToRekey: return tooShortToRekeyText(static_cast<const TooShortToRekeyError&>(failure));
        case Kind::DatabaseFile:
            return fileErrorText(static_cast<const DatabaseFileError&>(failure).cause()) + kFileUnchanged;
        case Kind::JournalCreate:
            return "Рядом с файлом БД не удалось создать служебный файл журнала. " +
                   fileErrorText(static_cast<const JournalCreateError&>(failure).cause()) +
                   " Без журнала программа не меняет файл БД, чтобы сбой не мог его испортить." + kFileUnchanged;
        case Kind::HeadWrite: return headWriteErrorText(static_cast<const HeadWriteError&>(failure));
        case Kind::Recovery:
            return "Не удалось восстановить файл БД после прерванной команды. " +
                   fileErrorText(static_cast<const RecoveryError&>(failure).cause()) +
                   " Первые 65 536 байт файла могут быть повреждены. Журнал с исходным содержимым сохранён, и "
                   "следующая команда над этим файлом попробует ещё раз; если это не поможет, восстановите файл из "
                   "резервной копии.";
        case Kind::JournalRemove: return journalRemoveErrorText(static_cast<const JournalRemoveError&>(failure));
        case Kind::RunInProgress: return runInProgressText(static_cast<const RunInProgressError&>(failure));
        case Kind::InterruptedRun: return interruptedRunText(static_cast<const InterruptedRunError&>(failure));
        case Kind::UnusableRunMarker:
            return unusableRunMarkerText(static_cast<const UnusableRunMarkerError&>(failure));
        case Kind::RunMarkerCreate:
            return "Рядом с файлом БД не удалось создать служебный файл метки работы с ним. " +
                   fileErrorText(static_cast<const RunMarkerCreateError&>(failure).cause()) +
                   " Без метки программа не расшифровывает файл БД: если работа прервётся, по метке следующая "
                   "команда узнает, что файл остался расшифрованным." + kFileUnchanged;
        case Kind::RunMarkerRemove:
            return "Файл БД снова зашифрован полностью, но служебный файл метки работы с ним удалить не удалось. " +
                   fileErrorText(static_cast<const RunMarkerRemoveError&>(failure).cause()) +
                   " Следующая команда над этим файлом только удалит метку и журнал.";
    }
    return failure.what();
}

std::string unforeseenFailureText(const std::exception& failure) {
    return "Команда не выполнена: " + unexpectedFailureReason(failure) + ".";
}

std::string unexpectedFailureReason(const std::exception& failure) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&failure)) {
        return quotedText(fileError->path()) + ": " + systemReasonText(fileError->errorCode());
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
