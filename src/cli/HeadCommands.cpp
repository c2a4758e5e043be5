// protect and unprotect: the window's two buttons, with the same checks, journal and recovery; and rekey,
// which changes the key of a protected file in one such step.
#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "protect/CommandText.h"
#include "protect/HeadCommand.h"
#include "protect/RekeyCommand.h"

namespace kestravon::cli {
namespace {

const char* const kExitStatuses = R"(
Коды завершения:
  0  готово: новое начало файла записано на диск целиком
  1  ошибка: команда не выполнена (сообщение говорит, изменён ли файл)
  2  неверная командная строка
  3  отказ после проверки: вопрос остался без ответа «да», файл открыт в Access
     или занят другой программой, с ним идёт работа через kestravon-cli run, журнал
     прерванной команды или метка прерванной работы непригодны, unprotect файла,
     оставшегося расшифрованным после прерванной работы; файл не изменён
  4  команда не выполнялась: вместо неё завершена или отменена прерванная команда над
     этим файлом, и теперь файл цел; чтобы выполнить команду, запустите её ещё раз
)";

const char* const kCommonHelp = R"(
Ключ читается из файла ключа (UTF-8; метка порядка байтов и перевод строки после ключа
не мешают), с --key-file - со стандартного ввода, или, с --key-store, берётся из хранилища
ключей системы (его туда сохраняет genkey --store); в командной строке его не передают.

Перед записью команда задаёт вопросы, если файл или ключ необычны. Вопросы задаются на
терминале (y/N, по умолчанию «нет»), даже когда ключ приходит на стандартный ввод: тогда на
управляющем терминале; без терминала команда без --yes отказывается. Исходное начало файла
сохраняется в журнале рядом с файлом, пока новое не записано целиком; прерванную команду
завершает или отменяет следующая команда над файлом (или kestravon-cli recover), и тогда
запрошенная команда не выполняется (код 4).
Файл, который остался расшифрованным после прерванной работы с ним (kestravon-cli run),
protect зашифровывает снова и сообщает об этом, а unprotect отказывается.

Параметры:
)";

const char* const kOtherOptions = R"(  --yes            ответить «да» на все вопросы
  --help           эта справка
)";

std::string helpFor(const std::string& name, const std::string& what) {
    return "Использование: kestravon-cli " + name + " (--key-file ФАЙЛ | --key-store ИМЯ) [--yes] ФАЙЛ_БД\n\n" + what +
           "\n" + kCommonHelp + kKeySourceHelp + kOtherOptions + kExitStatuses;
}

ExitStatus reportResult(const HeadCommandResult& result, const std::string& path, const TerminalQuestions& questions) {
    if (result.protectedAfterRun) printError(protectedAfterRunText(path) + "\n");
    switch (result.outcome) {
        case HeadCommandResult::Outcome::Completed: printReport("Готово\n"); return ExitStatus::Success;
        case HeadCommandResult::Outcome::Recovered:
            printError(recoveryReportText(*result.recovery, path) + "\n");
            return ExitStatus::SettledInstead;
        case HeadCommandResult::Outcome::Declined: printDeclined(questions); return ExitStatus::Refused;
    }
    return ExitStatus::Failure;
}

ExitStatus runHead(HeadDirection direction, const Arguments& arguments) {
    const std::string& path = arguments.operands().front();
    const SecretText keyText = readCommandKey(arguments);
    TerminalQuestions questions(TerminalQuestions::modeFor(arguments.has("--yes")));

    HeadCommandResult result{};
    try {
        result = runHeadCommand(path, DerivedKey(keyText.view()), direction, questions);
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    }
    return reportResult(result, path, questions);
}

ExitStatus runProtect(const Arguments& arguments) { return runHead(HeadDirection::Protect, arguments); }

ExitStatus runUnprotect(const Arguments& arguments) { return runHead(HeadDirection::Unprotect, arguments); }

std::vector<OptionSpec> headOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    options.push_back({"--yes", false});
    return options;
}

const KeySourceOptions kOldKeyOptions{kKeyOptions.file, kKeyOptions.store,
                                      "Введите старый ключ (его не видно на экране) и нажмите Enter: "};

const char* const kRekeyHelp = R"(Использование: kestravon-cli rekey (--key-file ФАЙЛ | --key-store ИМЯ)
         (--new-key-file ФАЙЛ | --new-key-store ИМЯ) [--yes] ФАЙЛ_БД

Меняет ключ, которым зашифрованы первые 65 536 байт файла БД: начало файла, зашифрованное
старым ключом, за один шаг становится началом, зашифрованным новым ключом. Расшифрованное
начало файла есть только в памяти программы и на диск не попадает: в журнале рядом с файлом
лежат начало, зашифрованное старым ключом, и контрольные суммы нового. Если команда
прервётся, следующая команда над файлом (или kestravon-cli recover) оставит файл
зашифрованным старым ключом или новым, байт в байт, и скажет, каким.

Новый ключ не должен быть слабым и не должен совпадать со старым; совпадение определяется по
ключу RC4, который получается из текста, а не по самому тексту (регистр букв и не читаемые
цифры в конце ключ не меняют). Такой новый ключ отвергается без вопроса, как и файл короче
65 536 байт: зашифрованный файл не бывает короче. Если после расшифровки старым ключом файл не
будет похож на базу данных Access (скорее всего, ключ не тот), команда спрашивает, менять ли
ключ. Вопрос задаётся на терминале (y/N, по умолчанию «нет»), даже когда ключ приходит на
стандартный ввод: тогда на управляющем терминале; без терминала команда без --yes отказывается.

Каждый ключ читается из файла ключа (UTF-8; метка порядка байтов и перевод строки после ключа
не мешают; это может быть и канал: FIFO, /dev/stdin, <(…)) или берётся из хранилища ключей
системы (его туда сохраняет genkey --store); «-» вместо файла читает ключ со стандартного
ввода, но только один из двух, а с /dev/tty (в Windows CONIN$) ключ набирают на терминале.

Параметры:
  --key-file ФАЙЛ      прочитать старый ключ из ФАЙЛА; «-» — со стандартного ввода
  --key-store ИМЯ      взять старый ключ, сохранённый под ИМЕНЕМ в хранилище ключей системы
  --new-key-file ФАЙЛ  прочитать новый ключ из ФАЙЛА; «-» — со стандартного ввода
  --new-key-store ИМЯ  взять новый ключ, сохранённый под ИМЕНЕМ в хранилище ключей системы
  --yes                ответить «да» на вопрос
  --help               эта справка

Коды завершения:
  0  готово: начало файла, зашифрованное новым ключом, записано на диск целиком
  1  ошибка: команда не выполнена (сообщение говорит, изменён ли файл)
  2  неверная командная строка
  3  отказ после проверки: новый ключ слабый или совпадает со старым, файл короче 65 536 байт,
     вопрос остался без ответа «да», файл открыт в Access или занят другой программой,
     журнал прерванной команды непригоден; файл не изменён
  4  команда не выполнялась: вместо неё завершена или отменена прерванная команда над
     этим файлом, и теперь файл цел; чтобы сменить ключ, запустите команду ещё раз
)";

ExitStatus runRekey(const Arguments& arguments) {
    const std::string& path = arguments.operands().front();
    if (arguments.value(kOldKeyOptions.file) == kStandardInputName &&
        arguments.value(kNewKeyOptions.file) == kStandardInputName) {
        throw UsageError("со стандартного ввода читается только один из двух ключей: укажите для другого файл или "
                         "хранилище ключей");
    }
    const SecretText oldKeyText = readCommandKey(arguments, kOldKeyOptions);
    const SecretText newKeyText = readCommandKey(arguments, kNewKeyOptions);
    TerminalQuestions questions(TerminalQuestions::modeFor(arguments.has("--yes")));

    HeadCommandResult result{};
    try {
        result = runRekeyCommand(path, oldKeyText.view(), newKeyText.view(), questions);
    } catch (const HeadCommandError& failure) {
        return reportCommandFailure(failure);
    }
    return reportResult(result, path, questions);
}

}  // namespace

CommandDefinition protectCommand() {
    return {.name = "protect",
            .summary = "зашифровать начало файла БД (первые 65 536 байт) ключом",
            .help = helpFor("protect", "Зашифровывает первые 65 536 байт файла БД на месте, как кнопка «шифровать»."),
            .options = headOptions(),
            .operands = {"ФАЙЛ_БД"},
            .run = runProtect};
}

CommandDefinition unprotectCommand() {
    return {.name = "unprotect",
            .summary = "расшифровать начало файла БД тем же ключом",
            .help = helpFor("unprotect",
                            "Расшифровывает первые 65 536 байт файла БД на месте, как кнопка «расшифровать»."),
            .options = headOptions(),
            .operands = {"ФАЙЛ_БД"},
            .run = runUnprotect};
}

CommandDefinition rekeyCommand() {
    std::vector<OptionSpec> options = headOptions();
    for (const OptionSpec& option : keySourceOptionSpecs(kNewKeyOptions)) options.push_back(option);
    return {.name = "rekey",
            .summary = "сменить ключ, которым зашифровано начало файла БД, за один шаг",
            .help = kRekeyHelp,
            .options = options,
            .operands = {"ФАЙЛ_БД"},
            .run = runRekey};
}

}  // namespace kestravon::cli
