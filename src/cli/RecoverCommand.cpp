// recover: settles an interrupted protect, unprotect or rekey from the journal it left beside the database.
#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "protect/CommandText.h"
#include "protect/HeadRecovery.h"
#include "protect/QuotedPath.h"

namespace kestravon::cli {
namespace {

// The exit codes are a promise to scripts: keep them in step with runRecover, which returns 0 with
// or without a journal, and with reportCommandFailure, which supplies the status when recovery
// throws.
const char* const kHelp = R"(Использование: kestravon-cli recover ФАЙЛ_БД

Завершает или отменяет прерванную команду protect, unprotect или rekey (или кнопку окна) по
журналу, который она оставила рядом с файлом БД: если новое начало файла уже записано целиком,
журнал просто удаляется, иначе возвращаются исходное начало и длина файла. После прерванной
смены ключа команда говорит, каким ключом теперь зашифрован файл: старым или новым. Так же
поступает и любая следующая команда над этим файлом, прежде чем делать что-то ещё.

Параметры:
  --help           эта справка

Коды завершения:
  0  прерванная команда завершена или отменена, или журнала нет и делать нечего
  1  ошибка: файл не найден, или восстановить его не удалось (сообщение говорит, что в нём)
  2  неверная командная строка
  3  отказ: файл открыт в Access или занят другой программой, или журнал непригоден;
     файл не изменён
)";

ExitStatus runRecover(const Arguments& arguments) {
    // front() relies on the one operand that recoverCommand declares being there.
    const std::string& path = arguments.operands().front();
    // Lives outside the try so that the handler covers recoverDatabase alone and not the printing
    // that follows.
    std::optional<RecoveryReport> report;
    try {
        report = recoverDatabase(path);
    } catch (const std::exception& failure) {
        return reportCommandFailure(failure);
    }
    if (report) {
        printReport(settledCommandText(*report, path) + "\n");
    } else {
        // An empty result means there was nothing to settle. It still ends in Success, so a script
        // may run the command without looking for a journal first.
        printReport("Рядом с файлом " + quotedPath(path) +
                    " нет журнала прерванной команды: восстанавливать нечего.\n");
    }
    return ExitStatus::Success;
}

}  // namespace

CommandDefinition recoverCommand() {
    // Designated initialisers must follow the order in which CommandDefinition declares its
    // fields.
    return {.name = "recover",
            .summary = "завершить или отменить прерванную команду по её журналу",
            .help = kHelp,
            .options = {},
            .operands = {"ФАЙЛ_БД"},
            .run = runRecover};
}

}  // namespace kestravon::cli
