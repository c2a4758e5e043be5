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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool fromStandardInput(const std::string& source) { return source == kStandardInputName; }

// Where the key stands, for the messages: "в файле ключа «…»" or "на стандартном вводе".
std::string placeOf(const std::string& source) {
    if (fromStandardInput(source)) return say({"на стандартном вводе", "standard input holds"});
    return say({"в файле ключа {}", "the key file {} holds"}, {quotedText(source)});
}

std::string tooLongText(const std::string& source) {
    return say({"Ключ не прочитан: {} больше {} КБ текста, а ключ занимает 1 024 символа. Проверьте, тот ли это файл.",
                "The key was not read: {} more than {} KB of text, and a key takes 1,024 characters. Check that "
                "this is the right file."},
               {placeOf(source), std::to_string(kLargestKeyFile / 1024)}) +
           say(kCommandNotRun);
}

std::string bytesUpToTheLimit(InputStream& source) {
    try {
        return readToEnd(source, kLargestKeyFile);
    } catch (const InputTooLongError&) {
        throw KeyFileError(tooLongText(source.path()));
    }
}

std::string typedOnTerminal(const std::string& path, const std::string& prompt) {
    try {
        return readHiddenLineOn(path, prompt).value_or(std::string());
    } catch (const std::system_error& failure) {
        throw KeyFileError(say({"Ключ не прочитан: на терминале {} его не набрать ({}).",
                                "The key was not read: it cannot be typed on the terminal {} ({})."},
                               {quotedText(path), systemReasonText(failure.code().value(), toolLanguage())}) +
                           say(kCommandNotRun));
    }
}

// A file, a FIFO or pipe (/dev/stdin, <(…)), a device: read to its end. A terminal: typed on it, unseen.
std::string keyFileBytes(const std::string& path, const std::string& prompt) {
    try {
        InputStream source = InputStream::open(path);
        if (source.kind() == InputStream::Kind::Terminal) return typedOnTerminal(path, prompt);
        return bytesUpToTheLimit(source);
    } catch (const FileError& failure) {
        if (failure.operation() == FileOperation::Open && failure.errorCode() == EINVAL) {
            throw KeyFileError(say({"Ключ не прочитан: {} — не файл, не канал, не терминал и не символьное устройство "
                                    "(а, например, диск или сокет), и ключ из него не читается.",
                                    "The key was not read: {} is neither a file nor a pipe, a terminal or a "
                                    "character device (but a disk or a socket, say), and no key is read from it."},
                                   {quotedText(path)}) +
                               say(kCommandNotRun));
        }
        throw KeyFileError(say({"Ключ не прочитан. ", "The key was not read. "}) +
                           fileErrorText(failure, toolLanguage()) + say(kCommandNotRun));
    }
}

std::string standardInputBytes(const std::string& prompt) {
    if (inputIsTerminal()) return readHiddenLine(prompt).value_or(std::string());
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

}  // namespace

std::u16string readKeyText(const std::string& source, const Phrase& prompt) {
    const std::string shownPrompt = say(prompt);
    const SecretUtf8 read(fromStandardInput(source) ? standardInputBytes(shownPrompt)
                                                    : keyFileBytes(source, shownPrompt));
    std::string_view bytes = read.view();
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    if (const auto bad = firstMalformedUtf8Byte(bytes)) {
        throw KeyFileError(say({"Ключ не прочитан: текст {} не в кодировке UTF-8 (байт {}).",
                                "The key was not read: {} text that is not UTF-8 (byte {})."},
                               {placeOf(source), std::to_string(*bad + 1)}) +
                           say(kCommandNotRun));
    }
    std::u16string keyText = fromUtf8(bytes);
    refuseTextGivingNoKey(keyText, placeOf(source));
    return keyText;
}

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
