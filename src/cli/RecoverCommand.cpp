// recover: settles an interrupted protect, unprotect or rekey from the journal it left beside the database.
#include "CommandDefinition.h"
#include "CommandFailure.h"
#include "Console.h"
#include "ToolLanguage.h"
#include "protect/CommandText.h"
#include "protect/HeadRecovery.h"
#include "text/QuotedText.h"

namespace kestravon::cli {
namespace {

// The exit statuses promised here must keep to what runRecover returns: both of its reports, a
// settled command and a missing journal, end in status 0, and the other statuses come from
// reportCommandFailure.
constexpr Phrase kHelp{R"(Использование: kestravon-cli recover ФАЙЛ_БД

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
)",
                       R"(Usage: kestravon-cli recover DATABASE

Finishes or undoes an interrupted command protect, unprotect or rekey (or a button of the
window) from the journal that it left beside the database file: if the new head of the
file was written whole already, the journal is merely removed, else the file's original
head and length come back. After an interrupted change of the key the command tells which
key protects the file now: the old one or the new one. Every next command on this file
does the same before it does anything else.

Options:
  --help           this help

Exit statuses:
  0  the interrupted command is finished or undone, or there is no journal and nothing to do
  1  failure: the file is not found, or it could not be restored (the message says what it holds)
  2  a wrong command line
  3  refused: the file is open in Access or busy in another program, or the journal is
     unusable; the file is unchanged
)"};

// Reads the first operand without looking whether there is one, so it relies on the single operand
// that recoverCommand declares having been demanded before the call.
ExitStatus runRecover(const Arguments& arguments) {
    const std::string& path = arguments.operands().front();
    // Empty after a call that did not throw means that no journal was found; a report means that a
    // command was finished or undone. It is declared outside the try block because it is read
    // after it.
    std::optional<RecoveryReport> report;
    try {
        report = recoverDatabase(path);
    } catch (const HeadCommandError& failure) {
        // A HeadCommandError ends the command here with its own message and status; an exception
        // of another type goes on to the caller.
        return reportCommandFailure(failure);
    }
    if (report) {
        printReport(settledCommandText(*report, path, toolLanguage()) + "\n");
    } else {
        // A missing journal is no failure: the command says so as an ordinary report, so recover
        // can be run again on a settled file and still gives Success.
        printReport(
            say({"Рядом с файлом {} нет журнала прерванной команды: восстанавливать нечего.\n",
                 "Beside the file {} lies no journal of an interrupted command: there is nothing to restore.\n"},
                {quoted(path)}));
    }
    return ExitStatus::Success;
}

}  // namespace

// The phrases are turned into text when this function is called, not when the command runs, so the
// tool's language has to be settled before the call.
CommandDefinition recoverCommand() {
    return {.name = "recover",
            .summary = say({"завершить или отменить прерванную команду по её журналу",
                            "finish or undo an interrupted command from its journal"}),
            .help = say(kHelp),
            .options = {},
            .operands = {say(kDatabaseOperand)},
            .run = runRecover};
}

}  // namespace kestravon::cli
