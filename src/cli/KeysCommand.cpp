// keys: the labels of the keys that the tool keeps in the system's key store, and removing one of them.
#include "CommandDefinition.h"
#include "Console.h"
#include "KeySource.h"
#include "KeyStoreText.h"
#include "TerminalQuestions.h"
#include "platform/KeyStore.h"

namespace kestravon::cli {
namespace {

const char* const kNotDeleted = " Ключ не удалён.";

// The exit codes listed at the end describe what listLabels and deleteLabel return, so a change to
// either has to be carried over here.
const char* const kHelp = R"(Использование: kestravon-cli keys [--delete ИМЯ [--yes]]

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
)";

std::string quoted(const std::string& text) { return "«" + text + "»"; }

ExitStatus listLabels() {
    std::vector<std::string> labels;
    try {
        // The whole list is fetched before the first name is printed, so a store failure is never
        // reported after half a list.
        labels = storedKeyLabels();
    } catch (const KeyStoreError& failure) {
        // No label and no outcome: the listing concerns no single key and changes nothing that
        // would need reporting.
        printError(keyStoreFailureText(failure, {}, {}) + "\n");
        return keyStoreFailureStatus(failure);
    }
    // An empty store still counts as success. The remark goes out as a notice, apart from the
    // names, so that -q can drop it while names are still printed.
    if (labels.empty()) printNotice("В хранилище ключей нет ключей, сохранённых командой genkey --store.\n");
    for (const std::string& label : labels) printOutput(label + "\n");
    return ExitStatus::Success;
}

std::string deletionQuestion(const std::string& label) {
    return "Удалить ключ " + quoted(label) +
           " из хранилища ключей? Его не вернуть, а без него не расшифровать файлы, защищённые им.";
}

// Works in three steps: make sure the key exists, ask, delete. Checking first spares the user a
// question about a key that is not there, and a KeyStoreError from the first or the last step ends
// in the same handler, whose message says that the key was not deleted.
ExitStatus deleteLabel(const std::string& label, bool answerYes) {
    try {
        requireStoredKey(label);
        TerminalQuestions questions(TerminalQuestions::modeFor(answerYes));
        if (!questions.ask(deletionQuestion(label))) {
            // Without an answer there was no decision to cancel, so the text only states the
            // result. Both cases return Refused.
            printError(questions.leftUnanswered() ? "Ключ не удалён.\n" : "Команда отменена. Ключ не удалён.\n");
            return ExitStatus::Refused;
        }
        deleteStoredKey(label);
    } catch (const KeyStoreError& failure) {
        printError(keyStoreFailureText(failure, label, kNotDeleted) + "\n");
        return keyStoreFailureStatus(failure);
    }
    printReport("Ключ " + quoted(label) + " удалён из хранилища ключей.\n");
    return ExitStatus::Success;
}

ExitStatus runKeys(const Arguments& arguments) {
    const auto label = keyLabelValue(arguments, "--delete");
    // Without --delete there is no question to answer, so a lone --yes is a usage error and does
    // not quietly fall back to listing.
    if (!label && arguments.has("--yes")) throw UsageError("параметр --yes отвечает на вопрос --delete, а он не указан");
    // The label alone selects the action: present means delete, absent means list.
    return label ? deleteLabel(*label, arguments.has("--yes")) : listLabels();
}

}  // namespace

CommandDefinition keysCommand() {
    return {.name = "keys",
            .summary = "перечислить ключи в хранилище ключей системы или удалить один",
            .help = kHelp,
            .options = {{"--delete", true, false}, {"--yes", false}},
            .operands = {},
            .run = runKeys};
}

}  // namespace kestravon::cli
