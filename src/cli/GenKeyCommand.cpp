// genkey: a new key, made as the window's key button makes it.
#include <cerrno>
#include <cstdio>

#include "CommandDefinition.h"
#include "Console.h"
#include "KeySource.h"
#include "KeyStoreText.h"
#include "ToolLanguage.h"
#include "platform/File.h"
#include "platform/KeyStore.h"
#include "platform/Utf8.h"
#include "protect/key/KeyGeneration.h"
#include "text/QuotedText.h"
#include "text/SystemFailureText.h"

namespace kestravon::cli {
namespace {

constexpr unsigned kOwnerOnly = 0600;
constexpr Phrase kNotWritten{" Ключ не записан.", " The key was not written."};

constexpr Phrase kHelp{R"(Использование: kestravon-cli genkey [-o ФАЙЛ] [--store ИМЯ]

Создаёт новый ключ из 1 024 шестнадцатеричных цифр, как кнопка «сгенерировать», из
криптографического генератора случайных чисел системы. Без параметров ключ выводится на
стандартный вывод, с -o записывается в новый ФАЙЛ, который может читать только владелец.
С --store ключ сохраняется под ИМЕНЕМ в хранилище ключей системы (служба Secret Service
в Linux: GNOME Keyring, KeePassXC, KWallet; диспетчер учётных данных в Windows) и на экран
не выводится; оттуда его берут команды с --key-store ИМЯ, а kestravon-cli keys перечисляет
имена. С -o и --store вместе ключ и записывается в ФАЙЛ, и сохраняется в хранилище.
Сохраните ключ: без него зашифрованный файл не расшифровать. С -q ключ без -o и --store
всё равно выводится (это результат команды), а сообщения, куда он записан или где
сохранён, — нет.

Параметры:
  -o ФАЙЛ      записать ключ в новый ФАЙЛ (права 0600); существующий файл не заменяется
  --store ИМЯ  сохранить ключ в хранилище ключей под ИМЕНЕМ; ключ, уже сохранённый под
               этим именем, не заменяется
  --help       эта справка

Коды завершения:
  0  ключ создан
  1  ошибка: система не выдала случайные числа, ключ не удалось записать в файл или вывести
     на стандартный вывод целиком, или хранилище ключей недоступно или заблокировано; ключ
     тогда нигде не сохранён
  2  неверная командная строка
  3  ФАЙЛ уже существует, или под ИМЕНЕМ уже сохранён ключ; ничего не изменено
)",
                       R"(Usage: kestravon-cli genkey [-o FILE] [--store LABEL]

Makes a new key of 1,024 hexadecimal digits, as the window's button "сгенерировать"
(generate) does, from the
system's cryptographic random number generator. Without options the key is printed on
standard output; with -o it is written to a new FILE that only its owner may read. With
--store the key is kept under LABEL in the system's key store (the Secret Service on Linux:
GNOME Keyring, KeePassXC, KWallet; the Credential Manager on Windows) and not shown; the
commands take it from there with --key-store LABEL, and kestravon-cli keys lists the labels.
With -o and --store together the key is both written to FILE and kept in the store. Keep
the key: without it a protected file cannot be unprotected. With -q a key without -o and
--store is still printed (it is the command's result), but the messages that say where it
was written or kept are not.

Options:
  -o FILE        write the key to a new FILE (permissions 0600); an existing file is not replaced
  --store LABEL  keep the key in the key store under LABEL; a key already kept under that
                 label is not replaced
  --help         this help

Exit statuses:
  0  the key is made
  1  failure: the system gave no random numbers, the key could not be written to the file or
     printed whole on standard output, or the key store is unavailable or locked; the key is
     then kept nowhere
  2  a wrong command line
  3  FILE exists already, or a key is kept under LABEL already; nothing was changed
)"};

// The new key text, wiped when it goes, as is the key string it is made from.
SecretText newKeyText() {
    SystemRandomSource random;
    const SecretText keyString(GenerateKeyString(random));
    return SecretText(KeyTextOf(keyString.view()));
}

// The key text and its line break, as standard output and a key file receive it.
SecretUtf8 keyLine(std::u16string_view keyText) {
    const SecretUtf8 key(toUtf8(keyText));
    std::string line;
    line.reserve(key.view().size() + 1);  // so that no shorter copy is left behind in freed memory
    line.append(key.view()).push_back('\n');
    return SecretUtf8(std::move(line));
}

ExitStatus refuseExisting(const std::string& path) {
    printError(say({"Файл {} уже существует, а ключ записывается только в новый файл, чтобы не затереть другой ключ.",
                    "The file {} exists already, and a key is written to a new file only, so that no other key is "
                    "overwritten."},
                   {quoted(path)}) +
               say(kNotWritten) + "\n");
    return ExitStatus::Refused;
}

// Writes the key and gives the permission bits the file got (on Windows the folder's access rules apply,
// and there are none to give).
unsigned writeKey(File& file, std::string_view line) {
    file.writeAt(0, std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    file.flush();
#ifdef _WIN32
    const unsigned permissions = kOwnerOnly;
#else
    const unsigned permissions = file.permissions();
#endif
    file.close();
    flushFolderOf(file.path());
    return permissions;
}

std::string octal(unsigned permissions) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04o", permissions & 07777);
    return digits;
}

bool removeKeyFile(const std::string& path) {
    try {
        removeFile(path);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

struct KeyFileWritten {
    ExitStatus status;
    unsigned permissions = 0;  // what the file got, once written
};

KeyFileWritten writeKeyFile(const std::string& path, std::string_view line) {
    // A symbolic link that leads nowhere is taken too: the key would land where it leads.
    if (entryExists(path)) return {refuseExisting(path)};
    std::optional<File> file;
    try {
        file.emplace(File::createNew(path, kOwnerOnly));
    } catch (const FileError& failure) {
        if (failure.errorCode() == EEXIST) return {refuseExisting(path)};
        printError(fileErrorText(failure, toolLanguage()) + say(kNotWritten) + "\n");
        return {ExitStatus::Failure};
    }
    try {
        return {ExitStatus::Success, writeKey(*file, line)};
    } catch (const FileError& failure) {
        // Half a key in a file is worse than none: the user would keep it.
        file.reset();
        removeKeyFile(path);  // if even that fails, nothing more can be done; the message says no key was written
        printError(fileErrorText(failure, toolLanguage()) + say(kNotWritten) + "\n");
        return {ExitStatus::Failure};
    }
}

void reportKeyFile(const std::string& path, unsigned permissions) {
    if ((permissions & 077) == 0) {
        printReport(say({"Ключ записан в файл {}; читать его может только владелец.\n",
                         "The key is written to the file {}; only its owner may read it.\n"},
                        {quoted(path)}));
        return;
    }
    // FAT and exFAT give every file the same permissions, whatever the program asks for.
    printError(say({"Файловая система не сохраняет права доступа: у файла {} права {} вместо 0600, и прочитать ключ "
                    "могут и другие пользователи. Храните ключ там, где права доступа соблюдаются, а этот файл "
                    "удалите.\n",
                    "The file system keeps no permissions: the file {} has the permissions {} instead of 0600, and "
                    "other users can read the key too. Keep the key where permissions hold, and remove this file.\n"},
                   {quoted(path), octal(permissions)}));
    printReport(say({"Ключ записан в файл {}.\n", "The key is written to the file {}.\n"}, {quoted(path)}));
}

// Without -o and --store the key is the output itself: one that did not reach its reader in full must not
// be used.
ExitStatus printKey(std::string_view line) {
    try {
        printOutput(line);
        finishOutput();
    } catch (const StandardOutputError& failure) {
        printError(
            say({"Ключ не выведен: стандартный вывод недоступен ({}). Этот ключ нигде не сохранён; не используйте "
                 "то, что успело попасть в вывод.\n",
                 "The key was not printed: standard output is unavailable ({}). This key is kept nowhere; do "
                 "not use what reached the output.\n"},
                {systemReasonText(failure.errorCode(), toolLanguage())}));
        return ExitStatus::Failure;
    }
    return ExitStatus::Success;
}

ExitStatus reportKeyStoreFailure(const KeyStoreError& failure, const std::string& label, const std::string& outcome) {
    printError(keyStoreFailureText(failure, label, outcome) + "\n");
    return keyStoreFailureStatus(failure);
}

// Before anything is made or written: a label that has a key already is refused, and a store that cannot
// be reached is found out before a key file is written in vain.
std::optional<ExitStatus> refuseTakenLabel(const std::string& label) {
    try {
        if (!hasStoredKey(label)) return std::nullopt;
        return reportKeyStoreFailure(KeyStoreError(KeyStoreError::Cause::LabelTaken, {}), label, say(kNotWritten));
    } catch (const KeyStoreError& failure) {
        return reportKeyStoreFailure(failure, label, say(kNotWritten));
    }
}

// With -o as well, the key file just written goes again when the store refuses the key: the command then
// has done nothing.
ExitStatus storeNewKey(const std::string& label, std::u16string_view keyText, const std::optional<std::string>& path) {
    try {
        storeKey(label, keyText);
    } catch (const KeyStoreError& failure) {
        std::string outcome = say(kNotWritten);
        if (path) {
            outcome = removeKeyFile(*path)
                          ? outcome + say({" Файл {} удалён.", " The file {} is removed."}, {quoted(*path)})
                          : say({" Ключ не сохранён в хранилище, а файл {} с ним удалить не удалось.",
                                 " The key is not kept in the store, and the file {} with it could not be removed."},
                                {quoted(*path)});
        }
        return reportKeyStoreFailure(failure, label, outcome);
    }
    return ExitStatus::Success;
}

ExitStatus runGenKey(const Arguments& arguments) {
    const std::optional<std::string> label = keyLabelValue(arguments, "--store");
    const std::optional<std::string> path = arguments.value("-o");
    if (label) {
        if (const auto refused = refuseTakenLabel(*label)) return *refused;
    }
    std::optional<SecretText> keyText;
    try {
        keyText.emplace(newKeyText());
    } catch (const RandomSourceError& failure) {
        printError(say({"Не удалось создать ключ: система не выдала случайные числа ({}).\n",
                        "Could not make a key: the system gave no random numbers ({}).\n"},
                       {systemReasonText(failure.errorCode(), toolLanguage())}));
        return ExitStatus::Failure;
    }
    const SecretUtf8 line = keyLine(keyText->view());
    if (!path && !label) return printKey(line.view());
    KeyFileWritten written{ExitStatus::Success};
    if (path) {
        written = writeKeyFile(*path, line.view());
        if (written.status != ExitStatus::Success) return written.status;
    }
    if (label) {
        if (const ExitStatus stored = storeNewKey(*label, keyText->view(), path); stored != ExitStatus::Success) {
            return stored;
        }
        printReport(say({"Ключ сохранён в хранилище ключей под именем {}.\n",
                         "The key is kept in the key store under the label {}.\n"},
                        {quoted(*label)}));
    }
    if (path) reportKeyFile(*path, written.permissions);
    return ExitStatus::Success;
}

}  // namespace

CommandDefinition genKeyCommand() {
    return {.name = "genkey",
            .summary = say({"создать новый ключ", "make a new key"}),
            .help = say(kHelp),
            .options = {{"-o", true}, {"--store", true, false}},
            .operands = {},
            .run = runGenKey};
}

}  // namespace kestravon::cli
