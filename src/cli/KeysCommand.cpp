// keys: the labels of the keys that the tool keeps in the system's key store, and removing one of them.
#include "CommandDefinition.h"
#include "Console.h"
#include "KeySource.h"
#include "KeyStoreText.h"
#include "TerminalQuestions.h"
#include "ToolLanguage.h"
#include "platform/KeyStore.h"
#include "text/QuotedText.h"

namespace kestravon::cli {
namespace {

constexpr Phrase kNotDeleted{" Ключ не удалён.", " The key was not deleted."};

constexpr Phrase kHelp{R"(Использование: kestravon-cli keys [--delete ИМЯ [--yes]]

Без параметров выводит по одному в строке имена ключей, которые команда genkey --store
сохранила в хранилище ключей системы (служба Secret Service в Linux: GNOME Keyring,
KeePassXC, KWallet; диспетчер учётных данных в Windows). Сами ключи не выводятся никогда.

С --delete удаляет ключ, сохранённый под ИМЕНЕМ, спросив об этом. Вопрос задаётся на
терминале (y/N, по умолчанию «нет»), даже когда стандартный ввод — не терминал; без
терминала команда без --yes отказывается. Удалённый ключ не вернуть, а без него не
расшифровать файлы, защищённые им.

С -q имена всё равно выводятся, а сообщения, что ключей нет или что ключ удалён, — нет.

Параметры:
  --delete ИМЯ  удалить ключ, сохранённый под ИМЕНЕМ
  --yes         ответить «да» на вопрос об удалении
  --help        эта справка

Коды завершения:
  0  имена выведены (их может и не быть), или ключ удалён
  1  ошибка: хранилище ключей недоступно или заблокировано, или под ИМЕНЕМ нет ключа
  2  неверная командная строка
  3  вопрос об удалении остался без ответа «да»; ключ не удалён
)",
                       R"(Usage: kestravon-cli keys [--delete LABEL [--yes]]

Without options prints, one a line, the labels of the keys that the command genkey --store
kept in the system's key store (the Secret Service on Linux: GNOME Keyring, KeePassXC,
KWallet; the Credential Manager on Windows). The keys themselves are never printed.

With --delete deletes the key kept under LABEL, asking first. The question is asked on the
terminal (y/N, "no" by default), even when standard input is no terminal; without a
terminal a command without --yes refuses. A deleted key cannot come back, and without it the
files protected with it cannot be unprotected.

With -q the labels are still printed, but the messages that there are no keys or that a key
was deleted are not.

Options:
  --delete LABEL  delete the key kept under LABEL
  --yes           answer "yes" to the question about deleting
  --help          this help

Exit statuses:
  0  the labels are printed (there may be none), or the key is deleted
  1  failure: the key store is unavailable or locked, or no key is kept under LABEL
  2  a wrong command line
  3  the question about deleting was left without the answer "yes"; the key was not deleted
)"};

ExitStatus listLabels() {
    std::vector<std::string> labels;
    try {
        labels = storedKeyLabels();
    } catch (const KeyStoreError& failure) {
        printError(keyStoreFailureText(failure, {}, {}) + "\n");
        return keyStoreFailureStatus(failure);
    }
    if (labels.empty()) {
        printNotice(say({"В хранилище ключей нет ключей, сохранённых командой genkey --store.\n",
                         "The key store holds no keys kept by the command genkey --store.\n"}));
    }
    for (const std::string& label : labels) printOutput(label + "\n");
    return ExitStatus::Success;
}

std::string deletionQuestion(const std::string& label) {
    return say({"Удалить ключ {} из хранилища ключей? Его не вернуть, а без него не расшифровать файлы, защищённые им.",
                "Delete the key {} from the key store? It cannot come back, and without it the files protected with "
                "it cannot be unprotected."},
               {quoted(label)});
}

ExitStatus deleteLabel(const std::string& label, bool answerYes) {
    try {
        requireStoredKey(label);
        TerminalQuestions questions(TerminalQuestions::modeFor(answerYes));
        if (!questions.ask(deletionQuestion(label))) {
            printError(questions.leftUnanswered() ? say({"Ключ не удалён.\n", "The key was not deleted.\n"})
                                                  : say({"Команда отменена. Ключ не удалён.\n",
                                                         "The command is cancelled. The key was not deleted.\n"}));
            return ExitStatus::Refused;
        }
        deleteStoredKey(label);
    } catch (const KeyStoreError& failure) {
        printError(keyStoreFailureText(failure, label, say(kNotDeleted)) + "\n");
        return keyStoreFailureStatus(failure);
    }
    printReport(
        say({"Ключ {} удалён из хранилища ключей.\n", "The key {} is deleted from the key store.\n"}, {quoted(label)}));
    return ExitStatus::Success;
}

ExitStatus runKeys(const Arguments& arguments) {
    const auto label = keyLabelValue(arguments, "--delete");
    if (!label && arguments.has("--yes")) {
        throw UsageError(say({"параметр --yes отвечает на вопрос --delete, а он не указан",
                              "the option --yes answers the question of --delete, which is not given"}));
    }
    return label ? deleteLabel(*label, arguments.has("--yes")) : listLabels();
}

}  // namespace

CommandDefinition keysCommand() {
    return {.name = "keys",
            .summary = say({"перечислить ключи в хранилище ключей системы или удалить один",
                            "list the keys in the system's key store, or delete one"}),
            .help = say(kHelp),
            .options = {{"--delete", true, false}, {"--yes", false}},
            .operands = {},
            .run = runKeys};
}

}  // namespace kestravon::cli
