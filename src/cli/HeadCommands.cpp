// protect and unprotect: the window's two buttons, with the same checks, journal and recovery.
#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "KeySource.h"
#include "TerminalQuestions.h"
#include "protect/CommandText.h"
#include "protect/HeadCommand.h"

namespace kestravon::cli {
namespace {

const char* const kExitStatuses = R"(
Коды завершения:
  0  готово: новое начало файла записано на диск целиком
  1  ошибка: команда не выполнена (сообщение говорит, изменён ли файл), или вместо неё
     завершена либо отменена прерванная команда над этим файлом, и её нужно повторить
  2  неверная командная строка
  3  отказ после проверки: вопрос остался без ответа «да», файл открыт в Access
     или занят другой программой, с ним идёт работа через kestravon-cli run, журнал
     прерванной команды или метка прерванной работы непригодны, unprotect файла,
     оставшегося расшифрованным после прерванной работы; файл не изменён
)";

const char* const kCommonHelp = R"(
Ключ читается из файла ключа (UTF-8; метка порядка байтов и перевод строки после ключа
не мешают), с --key-file - со стандартного ввода, или, с --key-store, берётся из хранилища
ключей системы (его туда сохраняет genkey --store); в командной строке его не передают.

Перед записью команда задаёт вопросы, если файл или ключ необычны. Когда стандартный ввод —
терминал, вопросы задаются на нём (y/N, по умолчанию «нет»); иначе команда без --yes
отказывается. Исходное начало файла сохраняется в журнале рядом с файлом, пока новое не
записано целиком; прерванную команду завершает или отменяет следующая команда над файлом
(или kestravon-cli recover). Файл, который остался расшифрованным после прерванной работы
с ним (kestravon-cli run), protect зашифровывает снова и сообщает об этом, а unprotect
отказывается.

Параметры:
)";

const char* const kOtherOptions = R"(  --yes            ответить «да» на все вопросы
  --help           эта справка
)";

std::string helpFor(const std::string& name, const std::string& what) {
    return "Использование: kestravon-cli " + name + " (--key-file ФАЙЛ | --key-store ИМЯ) [--yes] ФАЙЛ_БД\n\n" + what +
           "\n" + kCommonHelp + kKeySourceHelp + kOtherOptions + kExitStatuses;
}

ExitStatus runHead(HeadDirection direction, const Arguments& arguments) {
    const std::string& path = arguments.operands().front();
    const SecretText keyText = readCommandKey(arguments);
    TerminalQuestions questions(TerminalQuestions::modeFor(arguments.has("--yes")));

    HeadCommandResult result{};
    try {
        result = runHeadCommand(path, keyText.view(), direction, questions);
    } catch (const std::exception& failure) {
        return reportCommandFailure(failure);
    }
    if (result.outcome == HeadCommandResult::Outcome::Recovered) {
        printError(recoveryReportText(*result.recovery, path) + "\n");
        return ExitStatus::Failure;
    }
    if (result.protectedAfterRun) printError(protectedAfterRunText(path) + "\n");
    switch (result.outcome) {
        case HeadCommandResult::Outcome::Completed: printReport("Готово\n"); return ExitStatus::Success;
        case HeadCommandResult::Outcome::Declined: printDeclined(questions); return ExitStatus::Refused;
        case HeadCommandResult::Outcome::Recovered: break;
    }
    return ExitStatus::Failure;
}

ExitStatus runProtect(const Arguments& arguments) { return runHead(HeadDirection::Protect, arguments); }

ExitStatus runUnprotect(const Arguments& arguments) { return runHead(HeadDirection::Unprotect, arguments); }

std::vector<OptionSpec> headOptions() {
    std::vector<OptionSpec> options = keySourceOptionSpecs();
    options.push_back({"--yes", false});
    return options;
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

}  // namespace kestravon::cli
