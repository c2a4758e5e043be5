#include "KeySource.h"

#include "KeyStoreText.h"
#include "ToolLanguage.h"
#include "platform/KeyStore.h"
#include "text/QuotedText.h"

namespace kestravon::cli {
namespace {

SecretText storedKey(const std::string& label) {
    try {
        SecretText keyText = loadStoredKey(label);
        refuseTextGivingNoKey(
            keyText.view(),
            say({"в хранилище ключей под именем {}", "the key stored under the label {} holds"}, {quoted(label)}));
        return keyText;
    } catch (const KeyStoreError& failure) {
        throw KeyFileError(keyStoreFailureText(failure, label, say(kCommandNotRun)));
    }
}

}  // namespace

std::vector<OptionSpec> keySourceOptionSpecs(const KeySourceOptions& options) {
    return {{options.file, true}, {options.store, true, false}};
}

std::optional<SecretText> readOptionalCommandKey(const Arguments& arguments, const KeySourceOptions& options) {
    const auto file = arguments.value(options.file);
    const auto label = keyLabelValue(arguments, options.store);
    if (file && label) {
        throw UsageError(say({"ключ берётся из одного места: укажите либо {}, либо {}",
                              "the key comes from one place: give either {} or {}"},
                             {options.file, options.store}));
    }
    if (file) return SecretText(readKeyText(*file, options.prompt));
    if (label) return storedKey(*label);
    return std::nullopt;
}

SecretText readCommandKey(const Arguments& arguments, const KeySourceOptions& options) {
    if (auto keyText = readOptionalCommandKey(arguments, options)) return std::move(*keyText);
    throw UsageError(
        say({"не указан параметр {} или {}", "the option {} or {} is not given"}, {options.file, options.store}));
}

std::optional<std::string> keyLabelValue(const Arguments& arguments, const std::string& option) {
    const auto label = arguments.value(option);
    if (label && !isUsableKeyLabel(*label)) {
        // Not repeated in the message: a control character would reach the terminal.
        throw UsageError(say({"имя ключа в параметре {} непригодно: это должен быть непустой текст UTF-8 без "
                              "управляющих символов",
                              "the label in the option {} is unusable: it must be a text in UTF-8, not empty, "
                              "without control characters"},
                             {option}));
    }
    return label;
}

}  // namespace kestravon::cli
