#pragma once
// Where a command's key comes from: a key file or standard input (--key-file), or the system's key store
// (--key-store). Every command that takes a key names it with the same pair of options, exactly one of
// them given; a command that takes a second key gives the pair other names.
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "KeyFile.h"
#include "platform/SecretMemory.h"

namespace kestravon::cli {

struct KeySourceOptions {
    const char* file;            // FILE: a key file, or standard input for "-"
    const char* store;           // LABEL: the key stored under LABEL in the system's key store
    Phrase prompt = kKeyPrompt;  // for a key typed on the terminal
};
inline constexpr KeySourceOptions kKeyOptions{"--key-file", "--key-store"};
// The second key of a command that takes two: the key that rekey gives a file.
inline constexpr KeySourceOptions kNewKeyOptions{
    "--new-key-file",
    "--new-key-store",
    {"Введите новый ключ (его не видно на экране) и нажмите Enter: ",
     "Type the new key (it does not show on the screen) and press Enter: "}};

// The help's lines for --key-file and --key-store, in a command's list of options.
inline constexpr Phrase kKeySourceHelp{
    "  --key-file ФАЙЛ  прочитать ключ из ФАЙЛА или канала (FIFO, /dev/stdin, <(…)); «-» — со\n"
    "                   стандартного ввода; /dev/tty (в Windows CONIN$) — набрать на терминале\n"
    "  --key-store ИМЯ  взять ключ, сохранённый под ИМЕНЕМ в хранилище ключей системы\n",
    "  --key-file FILE    read the key from FILE or a pipe (FIFO, /dev/stdin, <(…)); \"-\" from\n"
    "                     standard input; /dev/tty (on Windows CONIN$) to type it on the terminal\n"
    "  --key-store LABEL  take the key stored under LABEL in the system's key store\n"};

// The pair, for a command's option list.
std::vector<OptionSpec> keySourceOptionSpecs(const KeySourceOptions& options = kKeyOptions);

// The key from the source that the command line names. Throws UsageError when it names none or both,
// KeyFileError when the key cannot be read or is no key.
SecretText readCommandKey(const Arguments& arguments, const KeySourceOptions& options = kKeyOptions);
// The same for a command whose key may be left out: nothing when it is.
std::optional<SecretText> readOptionalCommandKey(const Arguments& arguments,
                                                 const KeySourceOptions& options = kKeyOptions);

// The label that an option gives, if it is given; throws UsageError for one that cannot name a stored key.
std::optional<std::string> keyLabelValue(const Arguments& arguments, const std::string& option);

}  // namespace kestravon::cli
