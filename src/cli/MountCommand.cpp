// mount: a protected database served deciphered in a folder of its own (FUSE, Linux), so that a
// database program works with it as with a plain file while the plain head never lies on the disk.
#include <optional>

#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "ToolLanguage.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "mount/MountPreparation.h"
#include "mount/MountedFolderRules.h"
#include "platform/FolderMount.h"
#include "protect/CommandText.h"
#include "protect/DerivedKey.h"
#include "protect/FailureText.h"
#include "protect/QuotedText.h"

namespace kestravon::cli {
namespace {

const char* const kUsage =
    "Использование: kestravon-cli mount (--key-file ФАЙЛ | --key-store ИМЯ) [--yes] [-f] ФАЙЛ_БД ПАПКА\n";

const char* const kHelp = R"(
Подключает зашифрованный файл БД к ПАПКЕ (через FUSE, только в Linux): в ней лежит файл с тем же
именем, в котором база данных видна расшифрованной, и программа, работающая с базой данных,
открывает его как обычный файл Access. Первые 65 536 байт расшифровываются при чтении и
зашифровываются при записи в памяти, прежде чем попасть в настоящий файл; расшифрованное
начало файла никогда не записывается на диск. Каждая завершённая запись сразу попадает в
настоящий файл, так что он остаётся зашифрованным файлом, даже если подключение оборвётся.

Остальные обычные файлы ПАПКИ — это файлы папки, где лежит ФАЙЛ_БД, как они есть: файлы
блокировки (.ldb, .laccdb) и временные файлы программы ложатся рядом с настоящим файлом,
и они не шифруются. Сам файл БД в ПАПКЕ нельзя удалить, переименовать или заменить другим.

Пока файл подключён, он заблокирован: protect, unprotect и второе подключение его не трогают.
Отключить: fusermount3 -u ПАПКА (с -f также Ctrl+C).

Перед подключением — те же проверки, что и у unprotect: прерванную команду над файлом
сначала завершает или отменяет журнал (и тогда подключение нужно повторить); файл, открытый
в Access или занятый другой программой, не подключается; если ключ не превращает начало
файла в базу данных Access, команда спрашивает об этом на терминале, а без терминала
отказывается, если не указан --yes.

Ключ берётся так же, как у unprotect: из файла ключа, со стандартного ввода (--key-file -) или
из хранилища ключей системы (--key-store). Пока папка подключена, в памяти хранится не ключ,
а только поток ключа RC4 для начала файла, и он не попадает ни в файл подкачки, ни в дамп памяти.

Параметры:
)";

const char* const kOtherOptions = R"(  --yes            ответить «да» на все вопросы
  -f               остаться на переднем плане, пока ПАПКУ не отключат; без него команда
                   уходит в фон, как только ПАПКА подключена
  --help           эта справка

Коды завершения:
  0  ПАПКА подключена (с -f: подключена и потом отключена)
  1  ошибка: подключить не удалось (сообщение говорит почему)
  2  неверная командная строка
  3  отказ после проверки: вопрос остался без ответа «да», файл открыт в Access или занят
     другой программой (в том числе другим подключением), журнал прерванной команды непригоден
  4  файл не подключён: вместо этого завершена или отменена прерванная команда над ним, и
     теперь файл цел; чтобы подключить его, запустите команду ещё раз
)";

const char* const kUnavailable =
    "Команда mount работает только в Linux, через FUSE. Здесь с файлом БД работают командами unprotect и "
    "protect.\n";

class MountTerminalQuestions final : public MountQuestions {
public:
    explicit MountTerminalQuestions(TerminalQuestions& terminal) : terminal_(terminal) {}
    bool confirm(const MountQuestion& question) override { return terminal_.ask(mountQuestionText(question, toolLanguage())); }

private:
    TerminalQuestions& terminal_;
};

std::optional<ExitStatus> mountPointRefusal(const std::string& mountPoint) {
    switch (pathKind(mountPoint)) {
        case PathKind::Folder: return std::nullopt;
        case PathKind::Missing:
            printError("Папка " + quotedText(mountPoint) + " не найдена. Файл БД не подключён.\n");
            break;
        case PathKind::OrdinaryFile:
        case PathKind::Special:
        case PathKind::Other: printError(quotedText(mountPoint) + " — не папка. Файл БД не подключён.\n"); break;
    }
    return ExitStatus::Failure;
}

std::string servedPath(const std::string& mountPoint, const std::string& name) {
    return mountPoint.back() == '/' ? mountPoint + name : mountPoint + "/" + name;
}

std::string mountedText(const std::string& path, const std::string& mountPoint, const std::string& name,
                        bool foreground) {
    return "Файл БД " + quotedText(path) + " подключён: расшифрованным он виден как " +
           quotedText(servedPath(mountPoint, name)) + ". Отключить: fusermount3 -u " + mountPoint +
           (foreground ? " или Ctrl+C" : "") + "\n";
}

ExitStatus serve(MountPreparation& prepared, const std::string& path, const std::string& mountPoint, bool foreground) {
    const MountedFolderRules rules(prepared.databaseName, prepared.databaseFile);
    bool mounted = false;
    try {
        serveFolder({.realFolder = prepared.folder,
                     .mountPoint = mountPoint,
                     .foreground = foreground,
                     .servedFile = *prepared.database,
                     .rules = rules,
                     .mounted = [&] {
                         mounted = true;
                         if (beingQuiet()) return;
                         printOutput(mountedText(path, mountPoint, prepared.databaseName, foreground));
                     }});
    } catch (const FileError& failure) {
        printError(fileErrorText(failure, toolLanguage()) + " Файл БД не подключён.\n");
        return ExitStatus::Failure;
    } catch (const FolderMountError& failure) {
        if (mounted) {
            printError("Папка " + quotedText(mountPoint) + " перестала работать: " + failure.what() +
                       ". Всё, что в неё записано до этого, уже в файле БД.\n");
        } else {
            printError("Не удалось подключить файл БД к папке " + quotedText(mountPoint) + ": " + failure.what() +
                       ". Файл БД не изменён.\n");
        }
        return ExitStatus::Failure;
    }
    if (foreground && !beingQuiet()) printOutput("Папка " + quotedText(mountPoint) + " отключена.\n");
    return ExitStatus::Success;
}

ExitStatus runMount(const Arguments& arguments) {
    if (!kFolderMountAvailable) {
        printError(kUnavailable);
        return ExitStatus::Failure;
    }
    const std::string& path = arguments.operands()[0];
    const std::string& mountPoint = arguments.operands()[1];
    std::optional<MountPreparation> prepared;
    {
        // The key text is wiped once the keystream is computed, before the folder is served.
        const SecretText keyText = readCommandKey(arguments);
        if (const auto refused = mountPointRefusal(mountPoint)) return *refused;
        TerminalQuestions terminal(TerminalQuestions::modeFor(arguments.has("--yes")));
        MountTerminalQuestions questions(terminal);
        try {
            prepared = prepareMount(path, DerivedKey(keyText.view()), questions);
        } catch (const HeadCommandError& failure) {
            return reportCommandFailure(failure);
        }
        if (prepared->outcome == MountPreparation::Outcome::Declined) {
            printError(terminal.leftUnanswered() ? "Файл БД не подключён.\n"
                                                 : "Команда отменена. Файл БД не подключён.\n");
            return ExitStatus::Refused;
        }
    }
    if (prepared->outcome == MountPreparation::Outcome::Recovered) {
        printError(recoveryReportText(*prepared->recovery, path, toolLanguage()) + "\n");
        return ExitStatus::SettledInstead;
    }
    return serve(*prepared, path, mountPoint, arguments.has("-f"));
}

std::vector<OptionSpec> options() {
    std::vector<OptionSpec> all = keySourceOptionSpecs();
    all.push_back({"--yes", false});
    all.push_back({"-f", false});
    return all;
}

}  // namespace

CommandDefinition mountCommand() {
    return {.name = "mount",
            .summary = kFolderMountAvailable ? "подключить файл БД к папке, где он виден расшифрованным"
                                             : "подключить файл БД к папке (только в Linux)",
            .help = std::string(kUsage) + kHelp + say(kKeySourceHelp) + kOtherOptions,
            .options = options(),
            .operands = {"ФАЙЛ_БД", "ПАПКА"},
            .run = runMount};
}

}  // namespace kestravon::cli
