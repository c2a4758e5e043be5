/*
 * Resolves a command's pair of key options to one key text held in a SecretText.
 * readOptionalCommandKey makes the choice: it refuses both options together, reads the file or the
 * store, or returns nothing; readCommandKey calls it and turns nothing into a usage error. Store
 * failures are rethrown as KeyFileError, so a key that cannot be had is the same type of error
 * from either source.
 */
#include "KeySource.h"

#include "KeyStoreText.h"
#include "platform/KeyStore.h"

namespace kestravon::cli {
namespace {

std::string quoted(const std::string& text) { return "«" + text + "»"; }

SecretText storedKey(const std::string& label) {
    try {
        SecretText keyText = loadStoredKey(label);
        // A stored text meets the same length check as one from a file. The KeyFileError it throws
        // is no KeyStoreError, so it leaves past the handler below unchanged.
        refuseTextGivingNoKey(keyText.view(), "в хранилище ключей под именем " + quoted(label));
        return keyText;
    } catch (const KeyStoreError& failure) {
        throw KeyFileError(keyStoreFailureText(failure, label, " Команда не выполнялась."));
    }
}

}  // namespace

const char* const kKeySourceHelp =
    "  --key-file ФАЙЛ  прочитать ключ из ФАЙЛА или канала (FIFO, /dev/stdin, <(…)); «-» — со\n"
    "                   стандартного ввода; /dev/tty (в Windows CONIN$) — набрать на терминале\n"
    "  --key-store ИМЯ  взять ключ, сохранённый под ИМЕНЕМ в хранилище ключей системы\n";

std::vector<OptionSpec> keySourceOptionSpecs(const KeySourceOptions& options) {
    return {{options.file, true}, {options.store, true, false}};
}

std::optional<SecretText> readOptionalCommandKey(const Arguments& arguments, const KeySourceOptions& options) {
    const auto file = arguments.value(options.file);
    const auto label = keyLabelValue(arguments, options.store);
    // Decided before either source is touched, so a command line that will be refused never
    // prompts for a key.
    if (file && label) {
        throw UsageError(std::string("ключ берётся из одного места: укажите либо ") + options.file + ", либо " +
                         options.store);
    }
    if (file) return SecretText(readKeyText(*file, options.prompt));
    if (label) return storedKey(*label);
    return std::nullopt;
}

SecretText readCommandKey(const Arguments& arguments, const KeySourceOptions& options) {
    if (auto keyText = readOptionalCommandKey(arguments, options)) return std::move(*keyText);
    throw UsageError(std::string("не указан параметр ") + options.file + " или " + options.store);
}

// Also serves keys --delete, so a label meets the same rule when its key is read and when it is
// removed.
std::optional<std::string> keyLabelValue(const Arguments& arguments, const std::string& option) {
    const auto label = arguments.value(option);
    if (label && !isUsableKeyLabel(*label)) {
        // Not repeated in the message: a control character would reach the terminal.
        throw UsageError("имя ключа в параметре " + option +
                         " непригодно: это должен быть непустой текст UTF-8 без управляющих символов");
    }
    return label;
}

}  // namespace kestravon::cli
