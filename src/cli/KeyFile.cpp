/*
 * Reads the text of a key from a file, a pipe, a terminal or standard input and returns it as
 * UTF-16. readKeyText leads the way: it picks the source, holds the raw bytes in a SecretUtf8,
 * decodes them by their byte-order mark and refuses a text too short to give a key. Failures to
 * read or decode that are handled here become a KeyFileError whose message ends with
 * kCommandNotRun. The name of the source travels along with the bytes, because the messages have
 * to say where the key stands.
 */
#include "KeyFile.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include "Console.h"
#include "ToolLanguage.h"
#include "platform/FileError.h"
#include "platform/InputStream.h"
#include "platform/SecretMemory.h"
#include "platform/Utf8.h"
#include "protect/key/MissingKey.h"
#include "text/CountedText.h"
#include "text/QuotedText.h"
#include "text/SystemFailureText.h"

namespace kestravon::cli {
namespace {

// The mark is optional for UTF-8, and utf8Text drops it so that it does not become the first
// character of the key.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Windows Notepad saves "Unicode" text as UTF-16 little-endian after this mark, "Unicode big endian" after
// the other.
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

bool fromStandardInput(const std::string& source) { return source == kStandardInputName; }

// Where the key stands, for the messages: "в файле ключа «…»" or "на стандартном вводе".
std::string placeOf(const std::string& source) {
    // The English phrase includes the verb, because the messages go straight on with what was
    // found: "standard input holds" + "more than ... KB of text". Any new message using placeOf
    // has to fit after it.
    if (fromStandardInput(source)) return say({"на стандартном вводе", "standard input holds"});
    return say({"в файле ключа {}", "the key file {} holds"}, {quoted(source)});
}

// The limit is shown in whole KB, by integer division of kLargestKeyFile.
std::string tooLongText(const std::string& source) {
    return say({"Ключ не прочитан: {} больше {} КБ текста, а ключ занимает 1 024 символа. Проверьте, тот ли это файл.",
                "The key was not read: {} more than {} KB of text, and a key takes 1,024 characters. Check that "
                "this is the right file."},
               {placeOf(source), std::to_string(kLargestKeyFile / 1024)}) +
           say(kCommandNotRun);
}

// The limit keeps a wrong file, or a device that never ends, from being read without bound. Only
// the excess of length is handled here; a FileError goes on to the caller, as keyFileBytes and
// standardInputBytes word it differently.
std::string bytesUpToTheLimit(InputStream& source) {
    try {
        return readToEnd(source, kLargestKeyFile);
    } catch (const InputTooLongError&) {
        throw KeyFileError(tooLongText(source.path()));
    }
}

// A key typed on the terminal named by path (as the user gave it), which read() asks for.
template <typename Read>
std::string typedOn(const std::string& path, Read read) {
    try {
        // If read() gives no line, the result is an empty text, which readKeyText then refuses as
        // too short.
        return read().value_or(std::string());
    } catch (const std::system_error& failure) {
        throw KeyFileError(say({"Ключ не прочитан: на терминале {} его не набрать ({}).",
                                "The key was not read: it cannot be typed on the terminal {} ({})."},
                               {quoted(path), systemReasonText(failure.code().value(), toolLanguage())}) +
                           say(kCommandNotRun));
    }
}

std::string typedOnTerminal(const std::string& path, const std::string& prompt) {
    return typedOn(path, [&] { return readHiddenLineOn(path, prompt); });
}

// A file, a FIFO or pipe (/dev/stdin, <(…)), a device: read to its end. A terminal: typed on it, unseen.
std::string keyFileBytes(const std::string& path, const std::string& prompt) {
    // The try block covers both opening and reading, and the handler tells the two apart by the
    // operation.
    try {
        InputStream source = InputStream::open(path);
        // The stream serves here only to learn the kind of the source; the line itself is read
        // through the path, with the typing hidden. This must come before reading to the end,
        // which would not hide it.
        if (source.kind() == InputStream::Kind::Terminal) return typedOnTerminal(path, prompt);
        // This is only a warning: the key is still read and the command goes on.
        if (source.othersMayRead()) {
            printError(say({"Внимание: файл ключа {} могут читать и другие пользователи. Оставьте чтение только "
                            "владельцу: chmod go-rwx.\n",
                            "Warning: other users may read the key file {} too. Leave reading it to its owner: "
                            "chmod go-rwx.\n"},
                           {quoted(path)}));
        }
        return bytesUpToTheLimit(source);
    } catch (const FileError& failure) {
        // EINVAL from opening is taken to mean a kind of source that is not supported, such as a
        // disk or a socket, and gets its own explanation. The same code from a read falls through
        // to the general message below.
        if (failure.operation() == FileOperation::Open && failure.errorCode() == EINVAL) {
            throw KeyFileError(say({"Ключ не прочитан: {} — не файл, не канал, не терминал и не символьное устройство "
                                    "(а, например, диск или сокет), и ключ из него не читается.",
                                    "The key was not read: {} is neither a file nor a pipe, a terminal or a "
                                    "character device (but a disk or a socket, say), and no key is read from it."},
                                   {quoted(path)}) +
                               say(kCommandNotRun));
        }
        throw KeyFileError(say({"Ключ не прочитан. ", "The key was not read. "}) +
                           fileErrorText(failure, toolLanguage()) + say(kCommandNotRun));
    }
}

std::string standardInputBytes(const std::string& prompt) {
    // A terminal is asked for one hidden line; a pipe or a redirected file is read to its end
    // without a prompt.
    if (inputIsTerminal()) return typedOn("-", [&] { return readHiddenLine(prompt); });
    InputStream input = InputStream::standardInput();
    try {
        return bytesUpToTheLimit(input);
    } catch (const FileError& failure) {
        throw KeyFileError(say({"Ключ не прочитан: стандартный ввод недоступен ({}).",
                                "The key was not read: standard input is unavailable ({})."},
                               {systemReasonText(failure.errorCode(), toolLanguage())}) +
                           say(kCommandNotRun));
    }
}

// The text's 16-bit units after its mark, exactly as they were saved, in one string of their length.
std::u16string utf16Units(std::string_view bytes, bool bigEndian, const std::string& source) {
    // A unit takes two bytes, so an odd count means that the last one is incomplete. The check
    // also keeps the loop below from dropping that byte in silence.
    if (bytes.size() % 2 != 0) {
        throw KeyFileError(say({"Ключ не прочитан: текст {} в кодировке UTF-16 обрывается на половине символа "
                                "(в нём нечётное число байтов). Сохраните файл ключа в кодировке UTF-8.",
                                "The key was not read: {} UTF-16 text that ends in half a character (an odd number "
                                "of bytes). Save the key file as UTF-8."},
                               {placeOf(source)}) +
                           say(kCommandNotRun));
    }
    // Allocated once at its final size and filled in place, so no smaller buffer with part of the
    // key is left behind by growth.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t at = 0; at < units.size(); ++at) {
        // Without the casts, a byte of 0x80 or more could be negative as a char and set the upper
        // bits of the unit. For "A", little-endian bytes 41 00 give (0x00 << 8) | 0x41 = 0x0041,
        // and big-endian 00 41 give the same.
        const auto first = static_cast<unsigned char>(bytes[2 * at]);
        const auto second = static_cast<unsigned char>(bytes[2 * at + 1]);
        units[at] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return units;
}

std::u16string utf8Text(std::string_view bytes, const std::string& source) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    // Checked before the conversion, so that damaged text is reported and not turned into a
    // different key. The offset counts from 0 after the mark, and the message counts from 1:
    // offset 4 is shown as byte 5.
    if (const auto bad = firstMalformedUtf8Byte(bytes)) {
        throw KeyFileError(say({"Ключ не прочитан: текст {} не в кодировке UTF-8 (байт {}). Сохраните файл ключа в "
                                "кодировке UTF-8 (или UTF-16 с меткой порядка байтов).",
                                "The key was not read: {} text that is not UTF-8 (byte {}). Save the key file as "
                                "UTF-8 (or as UTF-16 with a byte-order mark)."},
                               {placeOf(source), std::to_string(*bad + 1)}) +
                           say(kCommandNotRun));
    }
    return fromUtf8(bytes);
}

// UTF-16 after its byte-order mark (as Notepad saves "Unicode"), else UTF-8 with or without its mark.
std::u16string keyTextOf(std::string_view bytes, const std::string& source) {
    // The bytes FF and FE do not occur in valid UTF-8, so testing for these marks first cannot
    // mistake a UTF-8 text.
    if (bytes.starts_with(kUtf16LittleEndianMark)) {
        return utf16Units(bytes.substr(kUtf16LittleEndianMark.size()), false, source);
    }
    if (bytes.starts_with(kUtf16BigEndianMark))
        return utf16Units(bytes.substr(kUtf16BigEndianMark.size()), true, source);
    return utf8Text(bytes, source);
}

}  // namespace

std::u16string readKeyText(const std::string& source, const Phrase& prompt) {
    const std::string shownPrompt = say(prompt);
    // Owns the bytes while they are decoded; the views passed on point into it, whereas the
    // returned string is separate.
    const SecretUtf8 read(fromStandardInput(source) ? standardInputBytes(shownPrompt)
                                                    : keyFileBytes(source, shownPrompt));
    std::u16string keyText = keyTextOf(read.view(), source);
    refuseTextGivingNoKey(keyText, placeOf(source));
    return keyText;
}

// The place must be worded as placeOf words it, since the message continues from it with "only"
// and the count. The length counts 16-bit units, so a character outside the basic plane counts as
// two.
void refuseTextGivingNoKey(std::u16string_view keyText, const std::string& place) {
    if (givesNoKey(keyText)) {
        throw KeyFileError(say({"Ключа нет: {} всего {}, а из текста короче трёх символов ключ не получается; ключ — "
                                "это 1 024 шестнадцатеричные цифры. Новый ключ создаёт команда genkey.",
                                "There is no key: {} only {}, and a text shorter than three characters gives no key; "
                                "a key is 1,024 hexadecimal digits. The command genkey makes a new key."},
                               {place, counted(keyText.size(), kCharacters, toolLanguage())}) +
                           say(kCommandNotRun));
    }
}

}  // namespace kestravon::cli
