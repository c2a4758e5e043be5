#include "KeyStoreText.h"

#include "ToolLanguage.h"
#include "text/CountedText.h"
#include "text/QuotedText.h"

namespace kestravon::cli {
namespace {

using Cause = KeyStoreError::Cause;

#ifdef _WIN32
constexpr Phrase kUnavailable{
    "в этом сеансе входа в Windows нет диспетчера учётных данных (так бывает у служб и при входе по сети)",
    "this Windows logon session has no Credential Manager (as for services and logons over the network)"};
constexpr Phrase kSilent{"диспетчер учётных данных Windows не отвечает",
                         "the Credential Manager of Windows does not answer"};
constexpr Phrase kManager{"в панели управления, «Диспетчер учётных данных»",
                          "in the Control Panel, \"Credential Manager\""};
#else
constexpr Phrase kUnavailable{
    "служба Secret Service (GNOME Keyring, KeePassXC, KWallet и другие) не отвечает в сеансе D-Bus пользователя",
    "no Secret Service (GNOME Keyring, KeePassXC, KWallet and others) answers in the user's D-Bus session"};
constexpr Phrase kSilent{"служба Secret Service или сеанс D-Bus пользователя не отвечает",
                         "the Secret Service or the user's D-Bus session does not answer"};
constexpr Phrase kManager{"например, в программе «Пароли и ключи» (Seahorse)",
                          "in the program \"Passwords and Keys\" (Seahorse), say"};
#endif

// Brings its own space and brackets, so the caller can put the full stop straight after it: a
// detail of "x" ends the sentence with " (x)." and an empty one with just ".".
std::string systemWords(const KeyStoreError& failure) {
    return failure.detail().empty() ? std::string() : " (" + failure.detail() + ")";
}

std::string causeText(const KeyStoreError& failure, const std::string& label) {
    switch (failure.cause()) {
        case Cause::Unavailable:
            return say({"Хранилище ключей недоступно: {}{}.", "The key store is unavailable: {}{}."},
                       {say(kUnavailable), systemWords(failure)});
        case Cause::NoDefaultCollection:
            return say(
                {"В хранилище ключей нет связки ключей по умолчанию, в которую сохраняются новые ключи. Создайте "
                 "её ({}) и повторите команду.",
                 "The key store has no default keyring, into which new keys are stored. Make one ({}) and run "
                 "the command again."},
                {say(kManager)});
        case Cause::Locked:
            return say({"Связка ключей в хранилище заблокирована, а пароль от неё эта команда не спрашивает. "
                        "Разблокируйте её ({}) и повторите команду.",
                        "The keyring in the store is locked, and this command does not ask for its password. Unlock "
                        "it ({}) and run the command again."},
                       {say(kManager)});
        case Cause::TimedOut:
            return say({"Хранилище ключей не ответило за {}: {}.", "The key store gave no answer within {}: {}."},
                       {counted(static_cast<std::uint64_t>(kKeyStoreTimeLimit.count()), kSecondsWithin, toolLanguage()),
                        say(kSilent)});
        case Cause::LabelTaken:
            return say(
                {"В хранилище ключей уже есть ключ под именем {}. Сохранённый ключ другим не заменяется, чтобы не "
                 "потерять его: выберите другое имя.",
                 "The key store has a key under the label {} already. A stored key is not replaced by another, "
                 "so that it is not lost: choose another label."},
                {quoted(label)});
        case Cause::NotFound:
            return say(
                {"В хранилище ключей нет ключа под именем {}. Сохранённые ключи перечисляет команда kestravon-cli "
                 "keys.",
                 "The key store has no key under the label {}. The command kestravon-cli keys lists the stored "
                 "keys."},
                {quoted(label)});
        case Cause::Ambiguous:
            return say({"В хранилище ключей несколько ключей под именем {}, и неизвестно, какой из них нужен. Оставьте "
                        "один из них ({}).",
                        "The key store has several keys under the label {}, and which one is meant is unknown. Keep "
                        "one of them ({})."},
                       {quoted(label), say(kManager)});
        case Cause::Failed: break;
    }
    return say({"Хранилище ключей не выполнило запрос{}.", "The key store did not carry out the request{}."},
               {systemWords(failure)});
}

}  // namespace

std::string keyStoreFailureText(const KeyStoreError& failure, const std::string& label, const std::string& outcome) {
    // Joined without a separator, so a non-empty outcome has to begin with its own space.
    return causeText(failure, label) + outcome;
}

ExitStatus keyStoreFailureStatus(const KeyStoreError& failure) {
    return failure.cause() == Cause::LabelTaken ? ExitStatus::Refused : ExitStatus::Failure;
}

}  // namespace kestravon::cli
