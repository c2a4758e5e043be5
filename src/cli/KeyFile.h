#pragma once
// The key of a command, read from a key file or from standard input ("-"), never from the command line
// where other users can see it. A key file may also be what gives its bytes only in turn (a FIFO, a pipe
// such as /dev/stdin or a shell's <(…), a character device), read to its end; one that is a terminal
// (/dev/tty) has the key typed on it unseen.
//
// The file is UTF-8 text, or UTF-16 text after its byte-order mark (FF FE little-endian, FE FF big-endian,
// as Windows Notepad saves "Unicode"); a UTF-8 byte-order mark at its start is dropped, and everything else
// reaches the key conversion unchanged, as the window's key box passes on its text: a key of 1,024 digits
// followed by one line break (LF or CR LF) converts exactly as without it.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/Phrase.h"

namespace kestravon::cli {

inline constexpr const char* kStandardInputName = "-";

// Larger than any key text; a longer file is taken for a wrong file rather than read into memory.
inline constexpr std::size_t kLargestKeyFile = 1024 * 1024;

// The key could not be read or is no key; the text says why, in the tool's language.
class KeyFileError : public std::runtime_error {
public:
    explicit KeyFileError(const std::string& text) : std::runtime_error(text) {}
};

// What the terminal shows before a key is typed on it.
inline constexpr Phrase kKeyPrompt{"Введите ключ (его не видно на экране) и нажмите Enter: ",
                                   "Type the key (it does not show on the screen) and press Enter: "};

// What a message about a key that could not be read ends with.
inline constexpr Phrase kCommandNotRun{" Команда не выполнялась.", " The command was not carried out."};

// The key text from the named source. On a terminal, standard input gives one line, typed unseen after
// the prompt, and so does a key file that is a terminal. A source longer than kLargestKeyFile is refused
// once it has given that much. Throws KeyFileError, also for a text too short to give any key.
std::u16string readKeyText(const std::string& source, const Phrase& prompt = kKeyPrompt);

// Throws KeyFileError for a key text too short to give any key; `place` says where the text stands
// ("в файле ключа «…»", "the key file «…» holds").
void refuseTextGivingNoKey(std::u16string_view keyText, const std::string& place);

}  // namespace kestravon::cli
