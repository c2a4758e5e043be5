/*
 * Turns a named key source into UTF-16 key text. readKeyText picks one of two byte readers, one
 * for standard input and one for a path, and each of them either takes a line typed unseen on a
 * terminal or reads to the end under a size limit. Both results then go through the same steps in
 * a fixed order: byte-order mark off, UTF-8 check, conversion, length check. The failures caught
 * on the way are rethrown as KeyFileError, worded for the user and ending in the same closing
 * sentence.
 */
#include "KeyFile.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include "Console.h"
#include "platform/FileError.h"
#include "platform/InputStream.h"
#include "platform/Utf8.h"
#include "protect/FailureText.h"
#include "protect/MissingKey.h"
#include "protect/QuotedPath.h"
#include "protect/RussianPlural.h"

namespace kestravon::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The leading space belongs to the text: it is appended directly to a finished sentence.
const char* const kNothingDone = " Команда не выполнялась.";

bool fromStandardInput(const std::string& source) { return source == kStandardInputName; }

// Where the key stands, for the messages: "в файле ключа «…»" or "на стандартном вводе".
std::string placeOf(const std::string& source) {
    return fromStandardInput(source) ? "на стандартном вводе" : "в файле ключа " + quotedPath(source);
}

std::string tooLongText(const std::string& source) {
    // The limit is shown in kilobytes: 1024 * 1024 bytes divided by 1024 prints as 1024.
    return "Ключ не прочитан: " + placeOf(source) + " больше " + std::to_string(kLargestKeyFile / 1024) +
           " КБ текста, а ключ занимает 1 024 символа. Проверьте, тот ли это файл." + kNothingDone;
}

std::string bytesUpToTheLimit(InputStream& source) {
    try {
        return readToEnd(source, kLargestKeyFile);
    } catch (const InputTooLongError&) {
        // Only excess length is worded here. A FileError passes through, because the two callers
        // describe it differently.
        throw KeyFileError(tooLongText(source.path()));
    }
}

std::string typedOnTerminal(const std::string& path, const char* prompt) {
    try {
        // No line at all becomes an empty text, which the length check in readKeyText then handles
        // like other short input.
        return readHiddenLineOn(path, prompt).value_or(std::string());
    } catch (const std::system_error& failure) {
        throw KeyFileError("Ключ не прочитан: на терминале " + quotedPath(path) + " его не набрать (" +
                           systemReasonText(failure.code().value()) + ")." + kNothingDone);
    }
}

// A file, a FIFO or pipe (/dev/stdin, <(…)), a device: read to its end. A terminal: typed on it, unseen.
std::string keyFileBytes(const std::string& path, const char* prompt) {
    try {
        InputStream source = InputStream::open(path);
        // A terminal would echo the key and has no natural end to read to, so it must not reach
        // bytesUpToTheLimit.
        if (source.kind() == InputStream::Kind::Terminal) return typedOnTerminal(path, prompt);
        return bytesUpToTheLimit(source);
    } catch (const FileError& failure) {
        // Both conditions matter: EINVAL means an unreadable kind of file only when it comes from
        // opening. The same code from a read gets the general text below.
        if (failure.operation() == FileOperation::Open && failure.errorCode() == EINVAL) {
            throw KeyFileError("Ключ не прочитан: " + quotedPath(path) +
                               " — не файл, не канал, не терминал и не символьное устройство (а, например, диск или "
                               "сокет), и ключ из него не читается." + kNothingDone);
        }
        throw KeyFileError("Ключ не прочитан. " + fileErrorText(failure) + kNothingDone);
    }
}

std::string standardInputBytes(const char* prompt) {
    if (inputIsTerminal()) return readHiddenLine(prompt).value_or(std::string());
    InputStream input = InputStream::standardInput();
    try {
        return bytesUpToTheLimit(input);
    } catch (const FileError& failure) {
        throw KeyFileError("Ключ не прочитан: стандартный ввод недоступен (" + systemReasonText(failure.errorCode()) +
                           ")." + kNothingDone);
    }
}

}  // namespace

std::u16string readKeyText(const std::string& source, const char* prompt) {
    std::string bytes = fromStandardInput(source) ? standardInputBytes(prompt) : keyFileBytes(source, prompt);
    // rfind with position 0 can match only at the very start, so this is a prefix test that does
    // not search the whole text.
    if (bytes.rfind(kByteOrderMark, 0) == 0) bytes.erase(0, kByteOrderMark.size());
    if (const auto bad = firstMalformedUtf8Byte(bytes)) {
        // The offset counts from zero and the message from one: a bad first byte is reported as
        // byte 1.
        throw KeyFileError("Ключ не прочитан: текст " + placeOf(source) + " не в кодировке UTF-8 (байт " +
                           std::to_string(*bad + 1) + ")." + kNothingDone);
    }
    // Conversion comes after the check above, so fromUtf8 is given only text in which no malformed
    // byte was found.
    std::u16string keyText = fromUtf8(bytes);
    refuseTextGivingNoKey(keyText, placeOf(source));
    return keyText;
}

void refuseTextGivingNoKey(std::u16string_view keyText, const std::string& place) {
    if (givesNoKey(keyText)) {
        // The message gives the length of the text but not the text itself, so nothing typed or
        // stored is echoed.
        throw KeyFileError("Ключа нет: " + place + " всего " + countedRussian(keyText.size(), kCharactersCounted) +
                           ", а из текста короче трёх символов ключ не получается; ключ — это 1 024 шестнадцатеричные "
                           "цифры. Новый ключ создаёт команда genkey." + kNothingDone);
    }
}

}  // namespace kestravon::cli
