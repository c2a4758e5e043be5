#include "KeyStoreText.h"

#include "protect/QuotedText.h"

namespace kestravon::cli {
namespace {

using Cause = KeyStoreError::Cause;

#ifdef _WIN32
const char* const kUnavailable =
    "в этом сеансе входа в Windows нет диспетчера учётных данных (так бывает у служб и при входе по сети)";
const char* const kManager = "в панели управления, «Диспетчер учётных данных»";
#else
const char* const kUnavailable =
    "служба Secret Service (GNOME Keyring, KeePassXC, KWallet и другие) не отвечает в сеансе D-Bus пользователя";
const char* const kManager = "например, в программе «Пароли и ключи» (Seahorse)";
#endif

std::string systemWords(const KeyStoreError& failure) {
    return failure.detail().empty() ? std::string() : " (" + failure.detail() + ")";
}

std::string causeText(const KeyStoreError& failure, const std::string& label) {
    switch (failure.cause()) {
        case Cause::Unavailable:
            return std::string("Хранилище ключей недоступно: ") + kUnavailable + systemWords(failure) + ".";
        case Cause::NoDefaultCollection:
            return std::string("В хранилище ключей нет связки ключей по умолчанию, в которую сохраняются новые "
                               "ключи. Создайте её (") + kManager + ") и повторите команду.";
        case Cause::Locked:
            return std::string("Связка ключей в хранилище заблокирована, а пароль от неё эта команда не "
                               "спрашивает. Разблокируйте её (") + kManager + ") и повторите команду.";
        case Cause::LabelTaken:
            return "В хранилище ключей уже есть ключ под именем " + quotedText(label) +
                   ". Сохранённый ключ другим не заменяется, чтобы не потерять его: выберите другое имя.";
        case Cause::NotFound:
            return "В хранилище ключей нет ключа под именем " + quotedText(label) +
                   ". Сохранённые ключи перечисляет команда kestravon-cli keys.";
        case Cause::Ambiguous:
            return "В хранилище ключей несколько ключей под именем " + quotedText(label) +
                   ", и неизвестно, какой из них нужен. Оставьте один из них (" + kManager + ").";
        case Cause::Failed: break;
    }
    return "Хранилище ключей не выполнило запрос" + systemWords(failure) + ".";
}

}  // namespace

std::string keyStoreFailureText(const KeyStoreError& failure, const std::string& label, const std::string& outcome) {
    return causeText(failure, label) + outcome;
}

ExitStatus keyStoreFailureStatus(const KeyStoreError& failure) {
    return failure.cause() == Cause::LabelTaken ? ExitStatus::Refused : ExitStatus::Failure;
}

}  // namespace kestravon::cli
