#include "KeyFile.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "Console.h"
#include "platform/File.h"
#include "platform/Utf8.h"
#include "protect/FailureText.h"
#include "protect/MissingKey.h"
#include "protect/QuotedPath.h"
#include "protect/RussianPlural.h"

namespace kestravon::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const char* const kNothingDone = " Команда не выполнялась.";

bool fromStandardInput(const std::string& source) { return source == kStandardInputName; }

// Where the key stands, for the messages: "в файле ключа «…»" or "на стандартном вводе".
std::string placeOf(const std::string& source) {
    return fromStandardInput(source) ? "на стандартном вводе" : "в файле ключа " + quotedPath(source);
}

std::string tooLongText(const std::string& source) {
    return "Ключ не прочитан: " + placeOf(source) + " больше " + std::to_string(kLargestKeyFile / 1024) +
           " КБ текста, а ключ занимает 1 024 символа. Проверьте, тот ли это файл." + kNothingDone;
}

// Reads what the file holds, taking memory for about its length rather than for the largest key file
// allowed: a key file is a few kilobytes. A file that grows while read is read on in larger pieces.
std::string keyFileBytes(const std::string& path) {
    try {
        File file = File::open(path, File::Access::Read);
        std::string bytes;
        std::size_t count = 0;
        std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kLargestKeyFile)) + 1;
        for (;;) {
            bytes.resize(capacity);
            const auto rest = std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), capacity).subspan(count);
            count += file.readAt(count, rest);
            if (count > kLargestKeyFile) throw KeyFileError(tooLongText(path));
            if (count < capacity) break;
            capacity = std::min(2 * capacity, kLargestKeyFile + 1);
        }
        bytes.resize(count);
        return bytes;
    } catch (const FileError& failure) {
        throw KeyFileError("Ключ не прочитан. " + fileErrorText(failure) + kNothingDone);
    }
}

std::string standardInputBytes(const char* prompt) {
    if (inputIsTerminal()) return readHiddenInputLine(prompt).value_or(std::string());
    try {
        return readAllInput(kLargestKeyFile);
    } catch (const InputTooLongError&) {
        throw KeyFileError(tooLongText(kStandardInputName));
    } catch (const std::system_error& failure) {
        throw KeyFileError("Ключ не прочитан: стандартный ввод недоступен (" + systemReasonText(failure.code().value()) +
                           ")." + kNothingDone);
    }
}

}  // namespace

std::u16string readKeyText(const std::string& source, const char* prompt) {
    std::string bytes = fromStandardInput(source) ? standardInputBytes(prompt) : keyFileBytes(source);
    if (bytes.rfind(kByteOrderMark, 0) == 0) bytes.erase(0, kByteOrderMark.size());
    if (const auto bad = firstMalformedUtf8Byte(bytes)) {
        throw KeyFileError("Ключ не прочитан: текст " + placeOf(source) + " не в кодировке UTF-8 (байт " +
                           std::to_string(*bad + 1) + ")." + kNothingDone);
    }
    std::u16string keyText = fromUtf8(bytes);
    refuseTextGivingNoKey(keyText, placeOf(source));
    return keyText;
}

void refuseTextGivingNoKey(std::u16string_view keyText, const std::string& place) {
    if (givesNoKey(keyText)) {
        throw KeyFileError("Ключа нет: " + place + " всего " + countedRussian(keyText.size(), kCharactersCounted) +
                           ", а из текста короче трёх символов ключ не получается; ключ — это 1 024 шестнадцатеричные "
                           "цифры. Новый ключ создаёт команда genkey." + kNothingDone);
    }
}

}  // namespace kestravon::cli
