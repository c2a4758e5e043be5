// mount: a protected database served deciphered in a folder of its own (FUSE, Linux), so that a
// database program works with it as with a plain file while the plain head never lies on the disk.
#include <optional>

#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "ToolLanguage.h"
#include "mount/KeyFilesBeside.h"
#include "mount/MountPreparation.h"
#include "mount/MountedFolderRules.h"
#include "platform/FolderMount.h"
#include "platform/ServingMount.h"
#include "protect/CommandText.h"
#include "protect/key/DerivedKey.h"
#include "text/QuotedText.h"
#include "text/SystemFailureText.h"

namespace kestravon::cli {
namespace {

constexpr Phrase kUsage{
    "Использование: kestravon-cli mount (--key-file ФАЙЛ | --key-store ИМЯ) [--yes] [-f] ФАЙЛ_БД ПАПКА\n",
    "Usage: kestravon-cli mount (--key-file FILE | --key-store LABEL) [--yes] [-f] DATABASE FOLDER\n"};

constexpr Phrase kHelp{R"(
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
)",
                       R"(
Mounts a protected database file at FOLDER (through FUSE, Linux only): it holds a file of
the same name in which the database shows unprotected, and a program that works with the
database opens it as an ordinary Access file. The first 65,536 bytes are deciphered when
read and enciphered in memory when written, before they reach the real file; the
unprotected head of the file is never written to the disk. Every finished write reaches
the real file at once, so it stays a protected file even if the mount breaks off.

The other ordinary files of FOLDER are the files of the folder where DATABASE lies, as they
are: the lock files (.ldb, .laccdb) and a program's temporary files go beside the real file,
and they are not enciphered. The database file itself cannot be deleted, renamed or
replaced in FOLDER.

While the file is mounted it is locked: protect, unprotect and a second mount leave it be.
To unmount: fusermount3 -u FOLDER (with -f also Ctrl+C).

Before mounting, the checks of unprotect apply: the journal first finishes or undoes an
interrupted command on the file (and then the mount must be run again); a file open in
Access or busy in another program is not mounted; if the key does not turn the file's head
into an Access database, the command asks about it on the terminal, and without a terminal
it refuses unless --yes is given.

The key is taken as unprotect takes it: from a key file, from standard input (--key-file -)
or from the system's key store (--key-store). While the folder is mounted, memory holds not
the key but only the RC4 keystream for the file's head, which reaches neither the swap file
nor a core dump.

Options:
)"};

constexpr Phrase kOtherOptions{R"(  --yes            ответить «да» на все вопросы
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
)",
                               R"(  --yes              answer "yes" to every question
  -f                 stay in the foreground until FOLDER is unmounted; without it the command
                     goes to the background once FOLDER is mounted
  --help             this help

Exit statuses:
  0  FOLDER is mounted (with -f: mounted and then unmounted)
  1  failure: mounting failed (the message says why)
  2  a wrong command line
  3  refused after a check: a question was left without the answer "yes", the file is open in
     Access or busy in another program (another mount among them), the journal of an
     interrupted command is unusable
  4  the file was not mounted: an interrupted command on it was finished or undone instead,
     and the file is whole now; run the command again to mount it
)"};

constexpr Phrase kUnavailable{
    "Команда mount работает только в Linux, через FUSE. Здесь с файлом БД работают командами unprotect и "
    "protect.\n",
    "The command mount works only on Linux, through FUSE. Here the commands unprotect and protect work with a "
    "database file.\n"};

constexpr Phrase kNotMounted{" Файл БД не подключён.\n", " The database file was not mounted.\n"};

class MountTerminalQuestions final : public MountQuestions {
public:
    explicit MountTerminalQuestions(TerminalQuestions& terminal) : terminal_(terminal) {}
    bool confirm(const MountQuestion& question) override {
        return terminal_.ask(mountQuestionText(question, toolLanguage()));
    }

private:
    // Held by reference, so the terminal object must outlive this one. runMount later asks that
    // same object whether a question was left unanswered.
    TerminalQuestions& terminal_;
};

std::optional<ExitStatus> mountPointRefusal(const std::string& mountPoint) {
    switch (pathKind(mountPoint)) {
        case PathKind::Folder: return std::nullopt;
        case PathKind::Missing:
            printError(say({"Папка {} не найдена.", "The folder {} is not found."}, {quoted(mountPoint)}) +
                       say(kNotMounted));
            break;
        case PathKind::OrdinaryFile:
        case PathKind::Special:
        case PathKind::Other:
            printError(say({"{} — не папка.", "{} is not a folder."}, {quoted(mountPoint)}) + say(kNotMounted));
            break;
    }
    return ExitStatus::Failure;
}

std::string servedPath(const std::string& mountPoint, const std::string& name) {
    // Avoids a doubled slash: "/mnt/db" and "/mnt/db/" both give "/mnt/db/a.mdb" for the name
    // "a.mdb". back() needs a non-empty string, and by this point mountPointRefusal has accepted
    // the path as a folder.
    return mountPoint.back() == '/' ? mountPoint + name : mountPoint + "/" + name;
}

std::string mountedText(const std::string& path, const std::string& mountPoint, const std::string& name,
                        bool foreground) {
    return say({"Файл БД {} подключён: расшифрованным он виден как {}. Отключить: fusermount3 -u {}",
                "The database file {} is mounted: it shows unprotected as {}. To unmount: fusermount3 -u {}"},
               {quoted(path), quoted(servedPath(mountPoint, name)), mountPoint}) +
           (foreground ? say({" или Ctrl+C", " or Ctrl+C"}) : "") + "\n";
}

ExitStatus serve(MountPreparation& prepared, const std::string& path, const std::string& mountPoint, bool foreground) {
    const MountedFolderRules rules(prepared.databaseName, prepared.databaseFile);
    bool mounted = false;
    try {
        serveFolder({.realFolder = prepared.folder,
                     .mountPoint = mountPoint,
                     .source = mountSourceFor(prepared.databaseFile),
                     .foreground = foreground,
                     .servedFile = *prepared.database,
                     .rules = rules,
                     .mounted = [&] {
                         mounted = true;
                         if (beingQuiet()) return;
                         printOutput(mountedText(path, mountPoint, prepared.databaseName, foreground));
                     }});
    } catch (const FileError& failure) {
        printError(fileErrorText(failure, toolLanguage()) + say(kNotMounted));
        return ExitStatus::Failure;
    } catch (const FolderMountError& failure) {
        if (mounted) {
            printError(say({"Папка {} перестала работать: {}. Всё, что в неё записано до этого, уже в файле БД.\n",
                            "The folder {} stopped working: {}. Everything written to it before is in the database "
                            "file already.\n"},
                           {quoted(mountPoint), failure.what()}));
        } else {
            printError(say({"Не удалось подключить файл БД к папке {}: {}. Файл БД не изменён.\n",
                            "Could not mount the database file at the folder {}: {}. The database file is "
                            "unchanged.\n"},
                           {quoted(mountPoint), failure.what()}));
        }
        return ExitStatus::Failure;
    }
    if (foreground && !beingQuiet()) {
        printOutput(say({"Папка {} отключена.\n", "The folder {} is unmounted.\n"}, {quoted(mountPoint)}));
    }
    return ExitStatus::Success;
}

// The mounted folder shows every plain file beside the database, a key file too, to every program that
// works in it.
void warnOfKeyFilesBeside(const std::string& folder, const std::optional<std::string>& keyFile) {
    std::vector<std::string> keyFiles;
    try {
        keyFiles = keyFilesBeside(folder, keyFile);
    } catch (const FileError&) {
        return;  // the folder cannot be listed: serving it will say so
    }
    if (keyFiles.empty()) return;
    std::string names;
    for (const std::string& name : keyFiles) names += (names.empty() ? "" : ", ") + quoted(name);
    printError(say({"Внимание: рядом с файлом БД лежит ключ ({}), и в подключённой папке его прочитает любая "
                    "программа, которая в ней работает. Храните ключ в другой папке.\n",
                    "Warning: a key lies beside the database file ({}), and in the mounted folder any program "
                    "that works in it reads it. Keep the key in another folder.\n"},
                   {names}));
}

ExitStatus runMount(const Arguments& arguments) {
    if (!kFolderMountAvailable) {
        printError(say(kUnavailable));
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
            printError(terminal.leftUnanswered()
                           ? say({"Файл БД не подключён.\n", "The database file was not mounted.\n"})
                           : say({"Команда отменена. Файл БД не подключён.\n",
                                  "The command is cancelled. The database file was not mounted.\n"}));
            return ExitStatus::Refused;
        }
    }
    if (prepared->outcome == MountPreparation::Outcome::Recovered) {
        printError(recoveryReportText(*prepared->recovery, path, toolLanguage()) + "\n");
        return ExitStatus::SettledInstead;
    }
    warnOfKeyFilesBeside(prepared->folder, arguments.value("--key-file"));
    return serve(*prepared, path, mountPoint, arguments.has("-f"));
}

// Adds this command's own switches to the shared key pair. Each one is described in kOtherOptions,
// so the two are changed together.
std::vector<OptionSpec> options() {
    std::vector<OptionSpec> all = keySourceOptionSpecs();
    all.push_back({"--yes", false});
    all.push_back({"-f", false});
    return all;
}

}  // namespace

CommandDefinition mountCommand() {
    return {.name = "mount",
            .summary = kFolderMountAvailable ? say({"подключить файл БД к папке, где он виден расшифрованным",
                                                    "mount a database file at a folder where it shows unprotected"})
                                             : say({"подключить файл БД к папке (только в Linux)",
                                                    "mount a database file at a folder (Linux only)"}),
            .help = say(kUsage) + say(kHelp) + say(kKeySourceHelp) + say(kOtherOptions),
            .options = options(),
            .operands = {say(kDatabaseOperand), say({"ПАПКА", "FOLDER"})},
            .run = runMount};
}

}  // namespace kestravon::cli
